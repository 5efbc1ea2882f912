#ifndef TAVRIN_BP_SERVICE_MANAGER_H
#define TAVRIN_BP_SERVICE_MANAGER_H

#include <binder/IServiceManager.h>

namespace android {

// The service manager reached through its binder, handle 0.
class BpServiceManager : public IServiceManager {
public:
    explicit BpServiceManager(const sp<IBinder>& remote);

    sp<IBinder> checkService(const String16& name) const override;
    Vector<String16> listServices() override;

private:
    sp<IBinder> mRemote;
};

}  // namespace android

#endif
