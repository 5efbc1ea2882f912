#include "commands.h"

#include "call_items.h"
#include "decimal_int32.h"
#include "interface_descriptor.h"

#include <binder/Parcel.h>
#include <binder/TextOutput.h>

using android::aerr;
using android::aout;
using android::endl;
using android::IBinder;
using android::Parcel;
using android::String16;

namespace {

// False, with the message and the usage text asked for, when SERVICE or CODE
// is missing.
bool hasServiceAndCode(const ServiceRun& run)
{
    const char* missing = nullptr;
    if (run.cursor >= run.argc)
        missing = "service: No service specified for call";
    else if (run.cursor + 1 >= run.argc)
        missing = "service: No code specified for call";
    if (missing)
        aerr << missing << endl;
    return !missing;
}

// A failed transaction leaves the reply empty, so it prints just like a call
// answered with nothing: only the message and the status tell them apart.
void transactAndPrint(const sp<IBinder>& service, const char* name, int32_t code,
                      const Parcel& data, ServiceRun* run)
{
    Parcel reply;
    android::status_t status = service->transact(static_cast<uint32_t>(code), data, &reply, 0);
    if (status != android::NO_ERROR) {
        aerr << "service: Call to " << name << " failed with status " << status << endl;
        run->result = RESULT_BAD_REQUEST;
    }
    aout << "Result: ";
    reply.print(aout, 0);
    aout << endl;
}

}  // namespace

void callCommand(const sp<IServiceManager>& sm, ServiceRun* run)
{
    ++run->cursor;
    if (!hasServiceAndCode(*run)) {
        run->result = RESULT_BAD_REQUEST;
        run->usage = true;
        return;
    }
    const char* name = run->argv[run->cursor++];
    sp<IBinder> service = sm->checkService(String16(name));
    String16 descriptor = fetchInterfaceDescriptor(service);
    int32_t code = decimalInt32(run->argv[run->cursor++]);
    if (service == nullptr || descriptor.size() == 0) {
        aerr << "service: Service " << name << " does not exist" << endl;
        run->result = RESULT_BAD_REQUEST;
        return;
    }

    Parcel data;
    data.writeInterfaceToken(descriptor);
    readCallItems(run, &data, aerr);
    transactAndPrint(service, name, code, data, run);
}
