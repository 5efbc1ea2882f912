#ifndef ANDROID_REF_BASE_H
#define ANDROID_REF_BASE_H

#include <utils/StrongPointer.h>

#include <atomic>
#include <cstdint>

namespace android {

// Base of every reference-counted platform object. The count is atomic, so
// strong references may be taken and dropped from any thread; the object is
// deleted when the last one goes.
class RefBase {
public:
    void incStrong(const void* id) const;
    void decStrong(const void* id) const;
    int32_t getStrongCount() const;

protected:
    RefBase();
    virtual ~RefBase();
    // Called once, when the first strong reference is taken.
    virtual void onFirstRef();

private:
    RefBase(const RefBase&) = delete;
    RefBase& operator=(const RefBase&) = delete;

    mutable std::atomic<int32_t> mStrong;
};

// Reference counting for classes that need no virtual table of their own.
template <typename T>
class LightRefBase {
public:
    LightRefBase() : mCount(0) {}
    void incStrong(const void*) const { mCount.fetch_add(1, std::memory_order_relaxed); }
    void decStrong(const void*) const
    {
        if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete static_cast<const T*>(this);
    }
    int32_t getStrongCount() const { return mCount.load(std::memory_order_relaxed); }

protected:
    ~LightRefBase() = default;

private:
    mutable std::atomic<int32_t> mCount;
};

}  // namespace android

#endif
