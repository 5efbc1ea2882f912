#ifndef ANDROID_BINDER_H
#define ANDROID_BINDER_H

#include <binder/IBinder.h>

#include <cstdint>

namespace android {

// A reference to an object in the service manager's process, known there by
// its handle (0 is the service manager itself). Transactions go over the
// process's connection to the service manager.
class BpBinder : public IBinder {
public:
    explicit BpBinder(uint32_t handle);

    uint32_t handle() const { return mHandle; }

    status_t transact(uint32_t code, const Parcel& data, Parcel* reply,
                      uint32_t flags = 0) override;
    BpBinder* remoteBinder() override;

protected:
    ~BpBinder() override;

private:
    const uint32_t mHandle;
};

}  // namespace android

#endif
