/*
 * Returns a service manager proxy bound to handle 0, but only after the process socket connects;
 * each call builds a new proxy.
 */
#include <binder/IServiceManager.h>

#include <binder/Binder.h>

#include "BinderSocket.h"
#include "BpServiceManager.h"

namespace android {

const String16& IServiceManager::interfaceDescriptor()
{
    static const String16 name("android.os.IServiceManager");
    return name;
}

sp<IServiceManager> defaultServiceManager()
{
    if (!BinderSocket::process().connect())
        return nullptr;
    return sp<IServiceManager>(new BpServiceManager(sp<IBinder>(new BpBinder(0))));
}

}  // namespace android
