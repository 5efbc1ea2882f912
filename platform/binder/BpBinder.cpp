/*
 * A client-side binder that holds only a handle; each of its transactions goes out on the
 * process's single socket, tagged with that handle.
 */
#include <binder/Binder.h>

#include "BinderSocket.h"

namespace android {

BpBinder::BpBinder(uint32_t handle) : mHandle(handle) {}

BpBinder::~BpBinder() = default;

status_t BpBinder::transact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags)
{
    return BinderSocket::process().transact(mHandle, code, data, reply, flags);
}

BpBinder* BpBinder::remoteBinder()
{
    return this;
}

}  // namespace android
