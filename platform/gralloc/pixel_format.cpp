#include "pixel_format.h"

namespace gralloc {

namespace {

int64_t packed_bytes(int64_t pixels, int format)
{
    switch (format) {
    case kRgba8888:
    case kRgbx8888:
    case kBgra8888:
        return pixels * 4;
    case kRgb888:
        return pixels * 3;
    case kRgb565:
    case kYCbCr422SemiPlanar:
    case kYCbCr422Interleaved:
        return pixels * 2;
    default:
        return -1;
    }
}

}  // namespace

// The 4:2:0 chroma plane holds one V,U pair per 2x2 block, rounded up so an
// odd edge still has its samples; for even sizes that is w*h*3/2.
int64_t frame_bytes(int width, int height, int format)
{
    if (width <= 0 || height <= 0)
        return -1;
    int64_t w = width;
    int64_t h = height;
    if (format == kYCrCb420SemiPlanar)
        return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    return packed_bytes(w * h, format);
}

}  // namespace gralloc
