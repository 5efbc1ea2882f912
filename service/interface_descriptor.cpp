/*
 * Sends a binder the standard interface transaction and reads the first string of the reply. A
 * null binder or a failed transaction gives an empty String16.
 */
#include "interface_descriptor.h"

#include <binder/Parcel.h>

using android::IBinder;
using android::Parcel;
using android::sp;
using android::String16;

String16 fetchInterfaceDescriptor(const sp<IBinder>& binder)
{
    if (binder == nullptr)
        return String16();
    Parcel data, reply;
    if (binder->transact(IBinder::INTERFACE_TRANSACTION, data, &reply, 0) != android::NO_ERROR)
        return String16();
    return reply.readString16();
}
