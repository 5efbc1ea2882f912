#ifndef TAVRIN_IMAGE_JPEG_ENCODER_H
#define TAVRIN_IMAGE_JPEG_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image {

// Baseline JPEG (JFIF) of packed 8-bit RGB pixels, quality 1 to 100. On
// failure returns false, leaves *jpeg empty and says why in *error.
bool encode_rgb_jpeg(const uint8_t* rgb, size_t size, int width, int height, int quality,
                     std::vector<uint8_t>* jpeg, std::string* error);

// The same for an NV21 frame.
bool encode_nv21_jpeg(const uint8_t* frame, size_t size, int width, int height, int quality,
                      std::vector<uint8_t>* jpeg, std::string* error);

}  // namespace image

#endif
