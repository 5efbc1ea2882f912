#ifndef TAVRIN_IMAGE_NV21_H
#define TAVRIN_IMAGE_NV21_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image {

// Bytes of a width x height YCrCb 4:2:0 semi-planar (NV21) frame: the Y
// plane, then one V,U pair per 2x2 block, rounded up at odd edges (w*h*3/2
// for even sizes); 0 when a size is not positive.
size_t nv21_size(int width, int height);

// Whether size bytes at frame hold a whole width x height NV21 frame; when
// not, says why in *error (a short sentence naming the size at fault).
bool check_nv21_frame(const uint8_t* frame, size_t size, int width, int height, std::string* error);

// The frame as packed 8-bit RGB (full-range BT.601, as JPEG uses).
// The caller checks the frame's size with nv21_size first.
std::vector<uint8_t> nv21_to_rgb(const uint8_t* frame, int width, int height);

// The frame as packed Y,Cb,Cr triplets, one per pixel.
std::vector<uint8_t> nv21_to_ycbcr(const uint8_t* frame, int width, int height);

}  // namespace image

#endif
