/*
 * Compresses packed three-channel pixels into an in-memory JPEG with libjpeg. The public functions
 * check their arguments with check_arguments, which also empties the output; encode() then runs
 * compress_rows, where libjpeg's fatal errors come back through leave_on_error's longjmp as a
 * false return, and copies the library's malloc'd buffer into the vector. NV21 frames are first
 * spread into per-pixel Y,Cb,Cr triplets and handed over as YCbCr.
 */
#include <image/jpeg_encoder.h>

#include <image/nv21.h>

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

namespace image {

namespace {

// base must stay the first member: libjpeg hands back a jpeg_error_mgr pointer that leave_on_error
// casts to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// The library's default ends the process; a failed picture must not.
void leave_on_error(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // The message is formatted before the jump, while the library state it reads is still intact.
    errors->base.format_message(info, errors->message);
    longjmp(errors->escape, 1);
}

// libjpeg reports errors by longjmp, so nothing with a destructor may live
// in this frame. On success *out is a malloc'd block the caller frees.
bool compress_rows(const uint8_t* pixels, J_COLOR_SPACE space, int width, int height, int quality,
                   unsigned char** out, unsigned long* out_size, ErrorManager* errors)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = leave_on_error;
    *out = nullptr;
    *out_size = 0;
    // A later longjmp lands here with setjmp returning nonzero; the library state and any partly
    // written buffer are freed.
    if (setjmp(errors->escape)) {
        jpeg_destroy_compress(&info);
        free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    // With *out null, the library allocates the buffer and grows it as needed, reporting the final
    // size through out_size.
    jpeg_mem_dest(&info, out, out_size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = space;
    // jpeg_set_defaults reads in_color_space, so it must come after it is set; for JCS_YCbCr it
    // picks a YCbCr file with no color conversion.
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantization tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t row_bytes = 3 * static_cast<size_t>(width);
    while (info.next_scanline < info.image_height) {
        // Example: width 4 gives 12 row bytes, so scanline 2 starts at byte 24.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * row_bytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

std::string size_text(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

bool encode(const uint8_t* pixels, J_COLOR_SPACE space, int width, int height, int quality,
            std::vector<uint8_t>* jpeg, std::string* message)
{
    ErrorManager errors{};
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    if (!compress_rows(pixels, space, width, height, quality, &out, &out_size, &errors)) {
        *message = std::string("cannot encode JPEG: ") + errors.message;
        return false;
    }
    // The malloc'd buffer is copied and freed here; on failure compress_rows has already freed it.
    jpeg->assign(out, out + out_size);
    free(out);
    return true;
}

bool check_arguments(const uint8_t* pixels, size_t size, size_t needed, int width, int height,
                     int quality, std::vector<uint8_t>* jpeg, std::string* message)
{
    if (!jpeg) {
        *message = "nowhere to put the JPEG";
        return false;
    }
    // Emptied first so every later failure leaves *jpeg empty.
    jpeg->clear();
    // needed is 0 for a non-positive width or height.
    if (needed == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        *message = "bad image size " + size_text(width, height);
        return false;
    }
    if (!pixels || size < needed) {
        *message = "image of " + std::to_string(pixels ? size : 0) + " bytes is too small for " +
                   size_text(width, height) + " (" + std::to_string(needed) + " bytes)";
        return false;
    }
    if (quality < 1 || quality > 100) {
        *message = "bad JPEG quality " + std::to_string(quality) + " (1 to 100)";
        return false;
    }
    return true;
}

}  // namespace

bool encode_rgb_jpeg(const uint8_t* rgb, size_t size, int width, int height, int quality,
                     std::vector<uint8_t>* jpeg, std::string* error)
{
    std::string ignored;
    // A null error sends the message into a local string.
    std::string& message = error ? *error : ignored;
    // Example: 640x480 needs 921600 bytes.
    size_t needed = width > 0 && height > 0 ? 3 * static_cast<size_t>(width) * height : 0;
    if (!check_arguments(rgb, size, needed, width, height, quality, jpeg, &message))
        return false;
    return encode(rgb, JCS_RGB, width, height, quality, jpeg, &message);
}

// libjpeg takes Y,Cb,Cr directly, so the frame is encoded without a round
// trip through RGB.
bool encode_nv21_jpeg(const uint8_t* frame, size_t size, int width, int height, int quality,
                      std::vector<uint8_t>* jpeg, std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    if (!check_arguments(frame, size, nv21_size(width, height), width, height, quality, jpeg,
                         &message))
        return false;
    std::vector<uint8_t> ycbcr = nv21_to_ycbcr(frame, width, height);
    return encode(ycbcr.data(), JCS_YCbCr, width, height, quality, jpeg, &message);
}

}  // namespace image
