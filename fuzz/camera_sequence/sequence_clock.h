#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_CLOCK_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_CLOCK_H

#include <atomic>
#include <cstdint>

namespace camera_sequence {

// A count that every thread of a run moves on, so that "this call began
// after that one returned" can be told across threads: a value read after
// an event is greater than one read before it.
inline uint64_t sequence_tick()
{
    static std::atomic<uint64_t> clock{0};
    return ++clock;
}

}  // namespace camera_sequence

#endif
