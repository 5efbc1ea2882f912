/*
 * Answers transactions by handle. Handle 0 goes to the service-manager calls: interface query,
 * checkService and listServices. Handle i + 1 goes to service i, whose kind decides the reply. add
 * gives each service the next handle, records its name in mHandles and makes one BpBinder for it,
 * so checkService hands out the same reference each time. Lookups index mServices and mBinders
 * with handle - 1, which relies on the containers growing together.
 */
#include "service_table.h"

#include <binder/Binder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>

#include "BinderWire.h"

using android::BpBinder;
using android::IBinder;
using android::IServiceManager;
using android::Parcel;
using android::sp;
using android::status_t;
using android::String16;

namespace servicemanager {

namespace {

// Length word, the units and their 0 unit, padded to 4 bytes.
size_t wireSize(const String16& text)
{
    // For example, a 3-unit name takes (3 + 1) * 2 = 8 bytes plus the 4-byte length word, giving
    // 12. A 4-unit name takes 10 bytes, rounded up to 12, plus 4, giving 16.
    return 4 + (((text.size() + 1) * sizeof(char16_t) + 3) & ~static_cast<size_t>(3));
}

}  // namespace

bool ServiceTable::add(const HostedService& service)
{
    // The handle is the next position plus one. When the name is a duplicate, emplace fails and
    // nothing is pushed, so the handles stay dense.
    uint32_t handle = static_cast<uint32_t>(mServices.size()) + 1;
    if (!mHandles.emplace(service.name, handle).second)
        return false;
    mServices.push_back(service);
    mBinders.push_back(sp<IBinder>(new BpBinder(handle)));
    return true;
}

status_t ServiceTable::transact(uint32_t handle, uint32_t code, const Parcel& data,
                                Parcel* reply) const
{
    if (handle == 0)
        return transactManager(code, data, reply);
    // A handle past the last service gets DEAD_OBJECT, as a Dead service does.
    if (handle > mServices.size())
        return android::DEAD_OBJECT;
    return transactService(mServices[handle - 1], code, data, reply);
}

status_t ServiceTable::transactManager(uint32_t code, const Parcel& data, Parcel* reply) const
{
    switch (code) {
    case IBinder::INTERFACE_TRANSACTION:
        return reply->writeString16(IServiceManager::interfaceDescriptor());
    case IServiceManager::CHECK_SERVICE_TRANSACTION:
        return checkService(data, reply);
    case IServiceManager::LIST_SERVICES_TRANSACTION:
        return listServices(data, reply);
    default:
        return android::UNKNOWN_TRANSACTION;
    }
}

status_t ServiceTable::checkService(const Parcel& data, Parcel* reply) const
{
    if (!data.enforceInterface(IServiceManager::interfaceDescriptor()))
        return android::PERMISSION_DENIED;
    auto found = mHandles.find(data.readString16());
    // An unknown name and a Dead service both get a null binder in the reply.
    if (found == mHandles.end() || mServices[found->second - 1].kind == ServiceKind::Dead)
        return reply->writeStrongBinder(nullptr);
    return reply->writeStrongBinder(mBinders[found->second - 1]);
}

status_t ServiceTable::listServices(const Parcel& data, Parcel* reply) const
{
    if (!data.enforceInterface(IServiceManager::interfaceDescriptor()))
        return android::PERMISSION_DENIED;
    int32_t first = 0;
    // A missing or negative start index is refused. A start at or past the end gets a reply
    // holding only the count.
    if (data.readInt32(&first) != android::NO_ERROR || first < 0)
        return android::BAD_VALUE;
    reply->writeInt32(static_cast<int32_t>(mServices.size()));
    // The client asks again, from the first name missing, for what does not fit.
    for (size_t i = static_cast<size_t>(first); i < mServices.size(); ++i) {
        // Listing stops at the first name whose encoded size would take the reply, count word
        // included, past kMaxParcelSize.
        if (reply->dataSize() + wireSize(mServices[i].name) > android::kMaxParcelSize)
            break;
        reply->writeString16(mServices[i].name);
    }
    return android::NO_ERROR;
}

status_t ServiceTable::transactService(const HostedService& service, uint32_t code,
                                       const Parcel& data, Parcel* reply)
{
    if (service.kind == ServiceKind::Dead)
        return android::DEAD_OBJECT;
    if (code == IBinder::INTERFACE_TRANSACTION) {
        if (service.kind == ServiceKind::NoDescriptor)
            return android::UNKNOWN_TRANSACTION;
        return reply->writeString16(service.descriptor);
    }
    if (service.kind == ServiceKind::Echo)
        return reply->setData(data.data(), data.dataSize());
    if (service.kind == ServiceKind::Code)
        return reply->writeInt32(static_cast<int32_t>(code));
    return android::NO_ERROR;
}

}  // namespace servicemanager
