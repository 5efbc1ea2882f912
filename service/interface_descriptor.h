#ifndef TAVRIN_SERVICE_INTERFACE_DESCRIPTOR_H
#define TAVRIN_SERVICE_INTERFACE_DESCRIPTOR_H

#include <binder/IBinder.h>
#include <utils/String16.h>

// The interface descriptor of a service; empty for a null binder and when the
// service does not answer the query.
android::String16 fetchInterfaceDescriptor(const android::sp<android::IBinder>& binder);

#endif
