#ifndef TAVRIN_GRALLOC_PIXEL_FORMAT_H
#define TAVRIN_GRALLOC_PIXEL_FORMAT_H

#include <stdint.h>

namespace gralloc {

// The pixel formats the host buffers can hold, by the platform's numbers.
enum PixelFormat {
    kRgba8888 = 1,
    kRgbx8888 = 2,
    kRgb888 = 3,
    kRgb565 = 4,
    kBgra8888 = 5,
    kYCbCr422SemiPlanar = 0x10,
    kYCrCb420SemiPlanar = 0x11,
    kYCbCr422Interleaved = 0x14,
};

// Bytes of one packed w x h image; -1 for an unknown format or a size that
// is not positive.
int64_t frame_bytes(int width, int height, int format);

}  // namespace gralloc

#endif
