#ifndef TAVRIN_SERVICEMANAGER_SERVICE_TABLE_H
#define TAVRIN_SERVICEMANAGER_SERVICE_TABLE_H

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/String16.h>

#include <cstdint>
#include <map>
#include <vector>

namespace android {
class Parcel;
}

namespace servicemanager {

enum class ServiceKind {
    Plain,         // answers its descriptor; any other call gets an empty reply
    Echo,          // answers its descriptor; any other call gets its data back
    Code,          // answers its descriptor; any other call gets its code as an int32
    NoDescriptor,  // the descriptor query fails; any other call gets an empty reply
    Dead,          // listed, but gone when looked up or called
};

struct HostedService {
    android::String16 name;
    android::String16 descriptor;
    ServiceKind kind;
};

// The services hosted for one run, in the order they are listed. Service i
// is reached through handle i + 1; handle 0 is the service manager itself.
class ServiceTable {
public:
    // False when the name is taken already.
    bool add(const HostedService& service);
    size_t size() const { return mServices.size(); }

    android::status_t transact(uint32_t handle, uint32_t code, const android::Parcel& data,
                               android::Parcel* reply) const;

private:
    android::status_t transactManager(uint32_t code, const android::Parcel& data,
                                      android::Parcel* reply) const;
    android::status_t checkService(const android::Parcel& data, android::Parcel* reply) const;
    android::status_t listServices(const android::Parcel& data, android::Parcel* reply) const;
    static android::status_t transactService(const HostedService& service, uint32_t code,
                                             const android::Parcel& data, android::Parcel* reply);

    std::vector<HostedService> mServices;
    // The reference handed out for each service, made once.
    std::vector<android::sp<android::IBinder>> mBinders;
    std::map<android::String16, uint32_t> mHandles;
};

}  // namespace servicemanager

#endif
