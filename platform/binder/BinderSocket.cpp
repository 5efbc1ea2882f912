#include "BinderSocket.h"

#include "BinderWire.h"

#include <binder/Parcel.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace android {

BinderSocket& BinderSocket::process()
{
    static BinderSocket instance;
    return instance;
}

BinderSocket::~BinderSocket()
{
    disconnectLocked();
}

bool BinderSocket::connect()
{
    std::lock_guard<std::mutex> lock(mLock);
    return connectLocked();
}

bool BinderSocket::connectLocked()
{
    if (mFd >= 0)
        return true;
    sockaddr_un address;
    if (!makeSocketAddress(binderSocketPath(), &address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

void BinderSocket::disconnectLocked()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
}

status_t BinderSocket::transact(uint32_t handle, uint32_t code, const Parcel& data, Parcel* reply,
                                uint32_t flags)
{
    if (data.dataSize() > kMaxParcelSize)
        return BAD_VALUE;
    std::lock_guard<std::mutex> lock(mLock);
    if (!connectLocked())
        return DEAD_OBJECT;

    // One send per request keeps a round trip at two system calls a side.
    TransactionHeader header{handle, code, flags, static_cast<uint32_t>(data.dataSize())};
    std::vector<uint8_t> frame(sizeof(header) + data.dataSize());
    std::memcpy(frame.data(), &header, sizeof(header));
    if (data.dataSize() > 0)
        std::memcpy(frame.data() + sizeof(header), data.data(), data.dataSize());

    ReplyHeader answer{};
    std::vector<uint8_t> bytes;
    if (!sendAll(mFd, frame.data(), frame.size()) || !receiveReply(&answer, &bytes)) {
        disconnectLocked();
        return DEAD_OBJECT;
    }
    if (reply)
        reply->setData(bytes.data(), bytes.size());
    return answer.status;
}

// The daemon sends nothing but the reply to the one request in flight, so a
// read may take as much as has arrived: a small reply then comes in with its
// header in one system call.
bool BinderSocket::receiveReply(ReplyHeader* answer, std::vector<uint8_t>* bytes)
{
    uint8_t first[sizeof(ReplyHeader) + kSmallReply];
    size_t got = receiveAtLeast(mFd, first, sizeof(ReplyHeader), sizeof(first));
    if (got == 0)
        return false;
    std::memcpy(answer, first, sizeof(ReplyHeader));
    if (answer->size > kMaxParcelSize || got - sizeof(ReplyHeader) > answer->size)
        return false;
    bytes->resize(answer->size);
    size_t early = got - sizeof(ReplyHeader);
    if (early > 0)
        std::memcpy(bytes->data(), first + sizeof(ReplyHeader), early);
    return receiveAll(mFd, bytes->data() + early, bytes->size() - early);
}

}  // namespace android
