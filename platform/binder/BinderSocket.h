#ifndef TAVRIN_BINDER_SOCKET_H
#define TAVRIN_BINDER_SOCKET_H

#include <utils/Errors.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace android {

class Parcel;
struct ReplyHeader;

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
    bool receiveReply(ReplyHeader* answer, std::vector<uint8_t>* bytes);

    // Replies up to this size arrive in one read.
    static constexpr size_t kSmallReply = 4096;

    std::mutex mLock;
    int mFd = -1;
};

}  // namespace android

#endif
