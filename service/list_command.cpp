/*
 * Prints the number of listed services, then one line for each with its index, its name and its
 * interface descriptor in brackets, both narrowed to one byte per unit. A service that cannot be
 * found or does not answer shows empty brackets.
 */
#include "commands.h"

#include "interface_descriptor.h"
#include "narrow_to_ascii.h"

#include <binder/TextOutput.h>

using android::aout;
using android::endl;
using android::IBinder;
using android::String16;
using android::Vector;

void listCommand(const sp<IServiceManager>& sm, ServiceRun*)
{
    Vector<String16> services = sm->listServices();
    aout << "Found " << services.size() << " services:" << endl;
    for (size_t i = 0; i < services.size(); ++i) {
        String16 name = services[i];
        sp<IBinder> service = sm->checkService(name);
        aout << i << "\t" << narrowToAscii(name) << ": [";
        aout << narrowToAscii(fetchInterfaceDescriptor(service)) << "]" << endl;
    }
}
