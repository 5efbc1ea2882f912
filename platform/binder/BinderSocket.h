#ifndef TAVRIN_BINDER_SOCKET_H
#define TAVRIN_BINDER_SOCKET_H

#include <utils/Errors.h>

#include <cstdint>
#include <mutex>

namespace android {

class Parcel;

// This process's connection to the service manager daemon, made on first use
// and kept until the process ends. Transactions from several threads take
// turns on it.
class BinderSocket {
public:
    static BinderSocket& process();

    // Connects unless connected; false when no daemon listens.
    bool connect();
    status_t transact(uint32_t handle, uint32_t code, const Parcel& data, Parcel* reply,
                      uint32_t flags);

private:
    BinderSocket() = default;
    ~BinderSocket();
    bool connectLocked();
    void disconnectLocked();

    std::mutex mLock;
    int mFd = -1;
};

}  // namespace android

#endif
