#ifndef TAVRIN_FUZZ_CAMERA_SEQUENCE_EVENTS_H
#define TAVRIN_FUZZ_CAMERA_SEQUENCE_EVENTS_H

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace camera_sequence {

// Flags that steps on different threads set and wait for, so that a program
// can order what happens on its threads (a window set up while another one's
// set-up is stalled, say). A wait is bounded: a program whose order cannot
// happen still ends.
class SequenceEvents {
public:
    static constexpr int count = 8;

    void mark(int event)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMarked[event % count] = true;
        mChanged.notify_all();
    }

    bool await(int event, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, timeout, [&] { return mMarked[event % count]; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::array<bool, count> mMarked{};
};

}  // namespace camera_sequence

#endif
