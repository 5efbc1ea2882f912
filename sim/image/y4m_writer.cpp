/*
 * Writes NV21 frames into a YUV4MPEG2 file. open() validates size and rate before creating the
 * file, so bad arguments leave an existing file untouched, then writes the stream header. Each
 * write_nv21 needs exactly one frame of the opened size; it copies the Y plane, splits the
 * interleaved chroma into separate U and V planes in the reused mPlanes buffer, and writes FRAME
 * and the planes. close() is where a failed flush is reported.
 */
#include <image/y4m_writer.h>

#include <image/nv21.h>

#include <errno.h>
#include <string.h>

namespace image {

namespace {

// sizeof minus 1 leaves out the terminating null when written.
const char frame_header[] = "FRAME\n";

std::string stream_header(int width, int height, int rate_num, int rate_den)
{
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
           std::to_string(rate_num) + ":" + std::to_string(rate_den) + " Ip A1:1 C420jpeg\n";
}

// NV21 keeps one V,U pair per 2x2 block after the Y plane; the planar form
// wants every U, then every V.
void split_chroma(const uint8_t* vu, size_t pairs, uint8_t* u, uint8_t* v)
{
    for (size_t i = 0; i < pairs; ++i) {
        v[i] = vu[2 * i];
        u[i] = vu[2 * i + 1];
    }
}

}  // namespace

bool Y4mWriter::open(const std::string& path, int width, int height, int rate_num, int rate_den,
                     std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    // Refused while a file is open, so an unfinished stream is not replaced.
    if (mFile) {
        message = "already writing " + mPath;
        return false;
    }
    if (nv21_size(width, height) == 0) {
        message = "bad frame size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (rate_num <= 0 || rate_den <= 0) {
        message = "bad frame rate " + std::to_string(rate_num) + ":" + std::to_string(rate_den);
        return false;
    }
    mFile.reset(fopen(path.c_str(), "wb"));
    if (!mFile) {
        message = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    mPath = path;
    mWidth = width;
    mHeight = height;
    mFrames = 0;
    const std::string header = stream_header(width, height, rate_num, rate_den);
    return write(header.data(), header.size(), &message);
}

bool Y4mWriter::write_nv21(const uint8_t* frame, size_t size, std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    if (!mFile) {
        message = "no video file open";
        return false;
    }
    if (!check_nv21_frame(frame, size, mWidth, mHeight, &message))
        return false;
    // A larger frame is of another size than the stream's: cut to the
    // stream's, it would show as garbage.
    if (size != nv21_size(mWidth, mHeight)) {
        message = "frame of " + std::to_string(size) + " bytes is not one " +
                  std::to_string(mWidth) + "x" + std::to_string(mHeight) + " NV21 frame";
        return false;
    }
    const size_t luma = static_cast<size_t>(mWidth) * mHeight;
    // Example: 5x3 gives luma 15 and a 27-byte frame, so 6 pairs and a 27-byte planar frame.
    const size_t pairs = (nv21_size(mWidth, mHeight) - luma) / 2;
    mPlanes.resize(luma + 2 * pairs);
    memcpy(mPlanes.data(), frame, luma);
    // The U plane goes right after Y and the V plane after U, the Cb-then-Cr order the header's
    // C420jpeg names.
    split_chroma(frame + luma, pairs, mPlanes.data() + luma, mPlanes.data() + luma + pairs);
    if (!write(frame_header, sizeof frame_header - 1, &message) ||
        !write(mPlanes.data(), mPlanes.size(), &message))
        return false;
    // Counted only once both the frame header and the planes were written.
    ++mFrames;
    return true;
}

bool Y4mWriter::close(std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    if (!mFile) {
        message = "no video file open";
        return false;
    }
    // release() empties mFile, so a later open() is accepted even when fclose fails.
    if (fclose(mFile.release()) != 0) {
        message = "cannot write " + mPath + ": " + strerror(errno);
        return false;
    }
    return true;
}

bool Y4mWriter::write(const void* data, size_t size, std::string* error)
{
    // A short count means a failed write; errno then tells why.
    if (fwrite(data, 1, size, mFile.get()) == size)
        return true;
    *error = "cannot write " + mPath + ": " + strerror(errno);
    return false;
}

}  // namespace image
