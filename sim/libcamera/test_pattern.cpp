/*
 * Fills an NV21 frame for frame number n. It writes a full-size luma plane of colour bars shifted
 * by n, then a V,U plane that is interleaved and halved in each direction. A 64-pixel square is
 * drawn over both planes, with luma 250 and neutral chroma. The square's position and the bars'
 * shift depend only on n, width and height, so the same inputs give the same frame.
 */
#include "test_pattern.h"

namespace libcamera_sim {

namespace {

// Eight bars as (Y, V, U): white, yellow, cyan, green, magenta, red, blue, black.
const uint8_t bars[8][3] = {
    {235, 128, 128}, {210, 146, 16}, {170, 16, 166}, {145, 34, 54},
    {106, 222, 202}, {81, 240, 90}, {41, 110, 240}, {16, 128, 128},
};

constexpr int slide_per_frame = 4;
constexpr int square_side = 64;

struct Square {
    int left;
    int top;
    bool contains(int x, int y) const
    {
        return x >= left && x < left + square_side && y >= top && y < top + square_side;
    }
};

// A position that runs back and forth over span in steps of step per frame.
int bounce(uint64_t n, int step, int span)
{
    // When the frame is no larger than the square there is no room to move, so the square stays at
    // 0, and the modulo below never divides by zero.
    if (span <= 0)
        return 0;
    int period = 2 * span;
    // The position runs up to span and back, over a period of 2*span. With step 7 and span 100:
    // n=15 gives 105, which is past span, so it returns 200-105=95 on the way back; n=29 gives 203
    // % 200 = 3.
    int at = static_cast<int>((n * static_cast<uint64_t>(step)) % static_cast<uint64_t>(period));
    return at < span ? at : period - at;
}

const uint8_t* bar_at(int x, int width, uint64_t n)
{
    // The pixel shows the bar that lies slide_per_frame*n pixels further on, wrapped at width.
    // With width 640, n=10 and x=600, shifted is 0, so it shows bar 0.
    int shifted = static_cast<int>((x + n * slide_per_frame) % static_cast<uint64_t>(width));
    // Because shifted is below width, shifted*8/width falls in 0..7 and indexes one of the eight
    // bars.
    return bars[shifted * 8 / width];
}

}  // namespace

void draw_test_pattern(uint8_t* frame, int width, int height, uint64_t n)
{
    const Square square{bounce(n, 7, width - square_side), bounce(n, 5, height - square_side)};
    uint8_t* luma = frame;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            luma[x] = square.contains(x, y) ? 250 : bar_at(x, width, n)[0];
        luma += width;
    }
    // The chroma plane starts right after the width*height luma bytes.
    uint8_t* chroma = frame + static_cast<size_t>(width) * height;
    // Rounding up gives an odd width a V,U pair for its last column; height is rounded the same
    // way.
    const int chroma_width = (width + 1) / 2;
    for (int y = 0; y < (height + 1) / 2; ++y) {
        for (int x = 0; x < chroma_width; ++x) {
            // Each V,U pair takes the square and bar of the top-left pixel of its 2x2 block.
            const bool in_square = square.contains(2 * x, 2 * y);
            const uint8_t* bar = bar_at(2 * x, width, n);
            chroma[2 * x] = in_square ? 128 : bar[1];
            chroma[2 * x + 1] = in_square ? 128 : bar[2];
        }
        chroma += 2 * chroma_width;
    }
}

}  // namespace libcamera_sim
