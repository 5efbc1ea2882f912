/*
 * By default remoteBinder gives nullptr, which marks a binder as local.
 */
#include <binder/IBinder.h>

namespace android {

IBinder::IBinder() = default;

IBinder::~IBinder() = default;

BpBinder* IBinder::remoteBinder()
{
    return nullptr;
}

}  // namespace android
