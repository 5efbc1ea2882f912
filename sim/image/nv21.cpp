/*
 * Reads NV21 frames: for_each_pixel walks the Y plane and the V,U pairs shared by each 2x2 block
 * and hands every pixel's Y, Cb and Cr to a callback, which either stores them as triplets or
 * converts them to RGB with JFIF fixed-point arithmetic. nv21_size and check_nv21_frame give the
 * byte count every reader here assumes.
 */
#include <image/nv21.h>

#include <algorithm>

namespace image {

namespace {

uint8_t clamp_byte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Fixed point with 16 fraction bits; the constants are the JFIF ones.
void ycbcr_to_rgb(int y, int cb, int cr, uint8_t* rgb)
{
    const int half = 1 << 15;
    cb -= 128;
    cr -= 128;
    // Adding half rounds to nearest. Example: y 100 and Cr 228 give cr 100, and (91881*100 + half)
    // >> 16 is 140, so red is 240.
    rgb[0] = clamp_byte(y + ((91881 * cr + half) >> 16));
    rgb[1] = clamp_byte(y - ((22554 * cb + 46802 * cr + half) >> 16));
    rgb[2] = clamp_byte(y + ((116130 * cb + half) >> 16));
}

template <typename PixelFn>
void for_each_pixel(const uint8_t* frame, int width, int height, PixelFn pixel)
{
    const uint8_t* chroma = frame + static_cast<size_t>(width) * height;
    // Bytes per chroma row, width rounded up to even: width 5 gives 6, three V,U pairs.
    size_t chroma_row = 2 * ((static_cast<size_t>(width) + 1) / 2);
    for (int row = 0; row < height; ++row) {
        const uint8_t* luma = frame + static_cast<size_t>(row) * width;
        // row/2 makes each two luma rows share one chroma row.
        const uint8_t* vu_row = chroma + static_cast<size_t>(row / 2) * chroma_row;
        for (int col = 0; col < width; ++col) {
            const uint8_t* vu = vu_row + 2 * static_cast<size_t>(col / 2);
            // V comes first in each pair, so vu[1] is Cb and vu[0] is Cr.
            pixel(static_cast<size_t>(row) * width + col, luma[col], vu[1], vu[0]);
        }
    }
}

}  // namespace

size_t nv21_size(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    size_t w = static_cast<size_t>(width);
    size_t h = static_cast<size_t>(height);
    // size_t keeps the product from overflowing int. Example: 5x3 gives 15 + 2*3*2 = 27.
    return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
}

bool check_nv21_frame(const uint8_t* frame, size_t size, int width, int height, std::string* error)
{
    const std::string size_text = std::to_string(width) + "x" + std::to_string(height);
    const size_t needed = nv21_size(width, height);
    if (needed == 0) {
        *error = "bad frame size " + size_text;
        return false;
    }
    if (!frame || size < needed) {
        *error = "frame of " + std::to_string(frame ? size : 0) + " bytes is too small for " +
                 size_text + " NV21 (" + std::to_string(needed) + " bytes)";
        return false;
    }
    return true;
}

std::vector<uint8_t> nv21_to_rgb(const uint8_t* frame, int width, int height)
{
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * height);
    for_each_pixel(frame, width, height, [&](size_t index, int y, int cb, int cr) {
        ycbcr_to_rgb(y, cb, cr, &rgb[3 * index]);
    });
    return rgb;
}

std::vector<uint8_t> nv21_to_ycbcr(const uint8_t* frame, int width, int height)
{
    std::vector<uint8_t> ycbcr(3 * static_cast<size_t>(width) * height);
    for_each_pixel(frame, width, height, [&](size_t index, int y, int cb, int cr) {
        ycbcr[3 * index] = static_cast<uint8_t>(y);
        ycbcr[3 * index + 1] = static_cast<uint8_t>(cb);
        ycbcr[3 * index + 2] = static_cast<uint8_t>(cr);
    });
    return ycbcr;
}

}  // namespace image
