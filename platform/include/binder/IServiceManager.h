#ifndef ANDROID_ISERVICE_MANAGER_H
#define ANDROID_ISERVICE_MANAGER_H

#include <binder/IBinder.h>
#include <utils/String16.h>
#include <utils/Vector.h>

namespace android {

// The registry of named services.
class IServiceManager : public RefBase {
public:
    // "android.os.IServiceManager", the name in every request's token.
    static const String16& interfaceDescriptor();

    // Transaction codes understood by the service manager (handle 0).
    // CHECK_SERVICE: token, name -> binder record (null when not found).
    // LIST_SERVICES: token, int32 index of the first name wanted -> int32
    // number of services, then the names from that index on, as many as
    // one reply carries.
    enum {
        CHECK_SERVICE_TRANSACTION = IBinder::FIRST_CALL_TRANSACTION + 1,
        LIST_SERVICES_TRANSACTION = IBinder::FIRST_CALL_TRANSACTION + 3,
    };

    // The service registered under the name, or null; does not wait.
    virtual sp<IBinder> checkService(const String16& name) const = 0;
    // Every registered name, in the order the service manager keeps them.
    virtual Vector<String16> listServices() = 0;
};

// The service manager of this process, or null when none can be reached.
// The socket is taken from ANDROID_BINDER_SOCKET, by default
// "/tmp/tavrin-binder.sock".
sp<IServiceManager> defaultServiceManager();

}  // namespace android

#endif
