/*
 * Helpers for the binder socket: finding the socket path, packing it into an address, and loops
 * that move whole buffers despite short transfers and interrupted calls.
 */
#include "BinderWire.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace android {

std::string binderSocketPath()
{
    const char* path = std::getenv("ANDROID_BINDER_SOCKET");
    // An unset or empty variable falls back to the built-in path.
    return path && *path ? path : "/tmp/tavrin-binder.sock";
}

bool makeSocketAddress(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // sun_path must also hold the terminating 0, so a path as long as the array is refused.
    if (path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sendAll(int fd, const void* bytes, size_t length)
{
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        // A peer that went away must give an error here, not a SIGPIPE.
        ssize_t n = send(fd, next, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A send of 0 bytes counts as failure, which keeps the loop from spinning.
        if (n <= 0)
            return false;
        next += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

size_t receiveAtLeast(int fd, void* bytes, size_t least, size_t most)
{
    uint8_t* start = static_cast<uint8_t*>(bytes);
    size_t got = 0;
    while (got < least) {
        // Each recv may fill up to most, so the result can exceed least; with least 8 and most
        // 4104, one 100-byte read returns 100.
        ssize_t n = recv(fd, start + got, most - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A closed peer or an error discards any partial data and reports 0.
        if (n <= 0)
            return 0;
        got += static_cast<size_t>(n);
    }
    return got;
}

bool receiveAll(int fd, void* bytes, size_t length)
{
    // Setting least equal to most makes the count exact; a length of 0 returns true without
    // reading.
    return receiveAtLeast(fd, bytes, length, length) == length;
}

}  // namespace android
