#ifndef TAVRIN_IMAGE_PNG_FILE_H
#define TAVRIN_IMAGE_PNG_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace image {

// Writes an NV21 frame of size bytes as an 8-bit RGB PNG file. On failure
// returns false and says why in *error (a short sentence naming the file or
// the size at fault); the file may then be incomplete.
bool write_nv21_png(const std::string& path, const uint8_t* frame, size_t size, int width,
                    int height, std::string* error);

}  // namespace image

#endif
