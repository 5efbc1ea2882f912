/*
 * Keeps the strong count in an atomic. The increment from 0 calls onFirstRef, and the decrement
 * from 1 to 0 deletes the object through its virtual destructor.
 */
#include <utils/RefBase.h>

namespace android {

RefBase::RefBase() : mStrong(0) {}

RefBase::~RefBase() = default;

void RefBase::onFirstRef() {}

void RefBase::incStrong(const void*) const
{
    if (mStrong.fetch_add(1, std::memory_order_relaxed) == 0)
        const_cast<RefBase*>(this)->onFirstRef();
}

void RefBase::decStrong(const void*) const
{
    if (mStrong.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int32_t RefBase::getStrongCount() const
{
    return mStrong.load(std::memory_order_relaxed);
}

}  // namespace android
