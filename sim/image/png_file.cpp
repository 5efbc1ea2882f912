/*
 * Writes an NV21 frame as an RGB PNG with libpng: write_nv21_png checks the size, opens the file,
 * converts the frame to RGB and builds one row pointer per line, and write_rgb_rows drives libpng,
 * whose errors come back through keep_png_error's longjmp as a false return carrying the library's
 * message.
 */
#include <image/png_file.h>

#include <image/nv21.h>

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

namespace image {

namespace {

struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};

void keep_png_error(png_structp png, png_const_charp message)
{
    // The error pointer registered at creation is the caller's png_error string.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    // Jumps back to the setjmp in write_rgb_rows, since libpng's error handler must not return.
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors fail the write.
void ignore_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing with a destructor may live
// in this frame; the caller owns the file, the rows and the message.
bool write_rgb_rows(FILE* file, png_bytep* rows, int width, int height, std::string* error)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, keep_png_error, ignore_png_warning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    // setjmp is armed only after both structs exist, so a jump can always destroy them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_nv21_png(const std::string& path, const uint8_t* frame, size_t size, int width,
                    int height, std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    if (!check_nv21_frame(frame, size, width, height, &message))
        return false;
    std::unique_ptr<FILE, FileClose> file(fopen(path.c_str(), "wb"));
    if (!file) {
        message = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    std::vector<uint8_t> rgb = nv21_to_rgb(frame, width, height);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        rows[row] = rgb.data() + 3 * static_cast<size_t>(row) * width;
    std::string png_error;
    if (!write_rgb_rows(file.get(), rows.data(), width, height, &png_error)) {
        message = "cannot write PNG " + path + ": " + png_error;
        return false;
    }
    // release() hands the FILE to fclose so it is not closed twice, and fclose flushes, so a late
    // write failure shows up here.
    if (fclose(file.release()) != 0) {
        message = "cannot write PNG " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

}  // namespace image
