#ifndef TAVRIN_FRAME_CHECKSUM_H
#define TAVRIN_FRAME_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace tavrin {

// FNV-1a over the bytes. The simulated camera library sums each frame it
// queues and the preview window each frame it receives with this one
// function, so that tests can match the two.
inline uint64_t frame_checksum(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace tavrin

#endif
