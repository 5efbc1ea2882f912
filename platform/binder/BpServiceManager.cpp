#include "BpServiceManager.h"

#include <binder/Parcel.h>

namespace android {

BpServiceManager::BpServiceManager(const sp<IBinder>& remote) : mRemote(remote) {}

sp<IBinder> BpServiceManager::checkService(const String16& name) const
{
    Parcel data, reply;
    data.writeInterfaceToken(interfaceDescriptor());
    data.writeString16(name);
    if (mRemote->transact(CHECK_SERVICE_TRANSACTION, data, &reply) != NO_ERROR)
        return nullptr;
    return reply.readStrongBinder();
}

// Each reply brings the number of names and as many of them, from the first
// one asked for, as one reply can carry, so listing usually costs a single
// round trip. A reply that brings no further name ends the list.
Vector<String16> BpServiceManager::listServices()
{
    Vector<String16> names;
    size_t count = 0;
    do {
        Parcel data, reply;
        data.writeInterfaceToken(interfaceDescriptor());
        data.writeInt32(static_cast<int32_t>(names.size()));
        int32_t total = 0;
        if (mRemote->transact(LIST_SERVICES_TRANSACTION, data, &reply) != NO_ERROR ||
            reply.readInt32(&total) != NO_ERROR || total < 0)
            break;
        count = static_cast<size_t>(total);
        size_t before = names.size();
        String16 name;
        while (names.size() < count && reply.readString16(&name) == NO_ERROR)
            names.add(name);
        if (names.size() == before)
            break;
    } while (names.size() < count);
    return names;
}

}  // namespace android
