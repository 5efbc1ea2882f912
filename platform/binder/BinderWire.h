#ifndef TAVRIN_BINDER_WIRE_H
#define TAVRIN_BINDER_WIRE_H

#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The stream between the binder library and the service manager daemon, on a
// Unix stream socket. Each transaction is one request frame answered by one
// reply frame, both in host byte order:
//   request: uint32 handle, uint32 code, uint32 flags, uint32 size, then
//            size bytes of parcel data;
//   reply:   int32 status, uint32 size, then size bytes of reply parcel.
// A parcel larger than kMaxParcelSize ends the connection.
namespace android {

struct TransactionHeader {
    uint32_t handle;
    uint32_t code;
    uint32_t flags;
    uint32_t size;
};

struct ReplyHeader {
    int32_t status;
    uint32_t size;
};

constexpr size_t kMaxParcelSize = 1 << 20;

// ANDROID_BINDER_SOCKET, or "/tmp/tavrin-binder.sock".
std::string binderSocketPath();

// False when the path does not fit a socket address.
bool makeSocketAddress(const std::string& path, sockaddr_un* address);

// Whole-buffer socket I/O; false when the peer is gone or the socket failed.
bool sendAll(int fd, const void* bytes, size_t length);
bool receiveAll(int fd, void* bytes, size_t length);
// Reads until at least `least` and at most `most` bytes have come; what came,
// or 0 when the peer is gone or the socket failed first.
size_t receiveAtLeast(int fd, void* bytes, size_t least, size_t most);

}  // namespace android

#endif
