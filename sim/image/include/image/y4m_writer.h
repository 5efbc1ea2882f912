#ifndef TAVRIN_IMAGE_Y4M_WRITER_H
#define TAVRIN_IMAGE_Y4M_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace image {

// A YUV4MPEG2 video file of NV21 frames, as video players and encoders read
// it: the stream header "YUV4MPEG2 W<w> H<h> F<num>:<den> Ip A1:1 C420jpeg",
// then per frame "FRAME" and the frame as planar 4:2:0 (the Y plane, then Cb,
// then Cr; chroma planes rounded up at odd edges). Each call that fails
// returns false and says why in *error (a short sentence naming the file or
// the size at fault).
class Y4mWriter {
public:
    Y4mWriter() = default;
    // Closes a file still open; a failure then goes unreported.
    ~Y4mWriter() = default;
    Y4mWriter(const Y4mWriter&) = delete;
    Y4mWriter& operator=(const Y4mWriter&) = delete;

    // Creates the file at path (replacing one there) and writes the stream
    // header for width x height frames at rate_num/rate_den per second.
    bool open(const std::string& path, int width, int height, int rate_num, int rate_den,
              std::string* error);
    // Appends one NV21 frame of size bytes.
    bool write_nv21(const uint8_t* frame, size_t size, std::string* error);
    // Writes out what is buffered and closes the file.
    bool close(std::string* error);
    // Frames written since open.
    int frames() const { return mFrames; }

private:
    struct FileClose {
        void operator()(FILE* file) const { fclose(file); }
    };

    bool write(const void* data, size_t size, std::string* error);

    std::unique_ptr<FILE, FileClose> mFile;
    std::string mPath;
    int mWidth = 0;
    int mHeight = 0;
    int mFrames = 0;
    std::vector<uint8_t> mPlanes;
};

}  // namespace image

#endif
