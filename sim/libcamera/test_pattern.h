#ifndef LIBCAMERA_SIM_TEST_PATTERN_H
#define LIBCAMERA_SIM_TEST_PATTERN_H

#include <cstddef>
#include <cstdint>

namespace libcamera_sim {

// Draws preview frame number n as NV21 (Y plane, then V,U pairs per 2x2
// block): colour bars sliding right a few pixels per frame, with a bright
// square bouncing across them, so consecutive frames differ and motion shows.
void draw_test_pattern(uint8_t* frame, int width, int height, uint64_t n);

}  // namespace libcamera_sim

#endif
