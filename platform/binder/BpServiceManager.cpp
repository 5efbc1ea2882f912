#include "BpServiceManager.h"

#include <binder/Parcel.h>

namespace android {

namespace {

const String16& interfaceName()
{
    static const String16 name(IServiceManager::kDescriptor);
    return name;
}

}  // namespace

BpServiceManager::BpServiceManager(const sp<IBinder>& remote) : mRemote(remote) {}

sp<IBinder> BpServiceManager::checkService(const String16& name) const
{
    Parcel data, reply;
    data.writeInterfaceToken(interfaceName());
    data.writeString16(name);
    if (mRemote->transact(CHECK_SERVICE_TRANSACTION, data, &reply) != NO_ERROR)
        return nullptr;
    return reply.readStrongBinder();
}

// All names come in one reply (a count, then the names), so listing costs
// one round trip however many services there are.
Vector<String16> BpServiceManager::listServices()
{
    Vector<String16> names;
    Parcel data, reply;
    data.writeInterfaceToken(interfaceName());
    if (mRemote->transact(LIST_SERVICES_TRANSACTION, data, &reply) != NO_ERROR)
        return names;
    int32_t count = 0;
    if (reply.readInt32(&count) != NO_ERROR)
        return names;
    for (int32_t i = 0; i < count && reply.dataAvail() > 0; ++i)
        names.add(reply.readString16());
    return names;
}

}  // namespace android
