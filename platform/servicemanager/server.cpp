#include "server.h"

#include "BinderWire.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace servicemanager {

namespace {

volatile sig_atomic_t gStopRequested = 0;

void requestStop(int)
{
    gStopRequested = 1;
}

bool someoneListens(const sockaddr_un& address)
{
    host::UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe && connect(probe.get(), reinterpret_cast<const sockaddr*>(&address),
                            sizeof(address)) == 0;
}

// Reads only follow a poll that found data; a send to a client that does
// not take its replies is what could stall the others.
void limitSendTime(int fd)
{
    timeval second{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof(second));
}

}  // namespace

Server::~Server()
{
    if (mListener)
        unlink(mPath.c_str());
}

// The stop signals are only let in while waiting, so none is missed between
// the check of the flag and the wait; they are caught from before the socket
// exists, so a stop sent as soon as the daemon is ready is not lost either.
void Server::catchStopSignals()
{
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &mWaitMask);
    sigdelset(&mWaitMask, SIGINT);
    sigdelset(&mWaitMask, SIGTERM);
}

bool Server::listen(const std::string& path)
{
    catchStopSignals();
    sockaddr_un address;
    if (!android::makeSocketAddress(path, &address)) {
        std::fprintf(stderr, "servicemanager: socket path too long: %s\n", path.c_str());
        return false;
    }
    if (someoneListens(address)) {
        std::fprintf(stderr, "servicemanager: %s is in use\n", path.c_str());
        return false;
    }
    // What is left there is the socket of a service manager that ended.
    unlink(path.c_str());
    host::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0) {
        std::fprintf(stderr, "servicemanager: cannot listen on %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    mPath = path;
    mListener = std::move(fd);
    return true;
}

void Server::run()
{
    std::vector<pollfd> fds;
    while (!gStopRequested) {
        fds.assign(1, pollfd{mListener.get(), POLLIN, 0});
        for (const Client& client : mClients)
            fds.push_back(pollfd{client.fd.get(), POLLIN, 0});
        if (ppoll(fds.data(), fds.size(), nullptr, &mWaitMask) < 0)
            continue;
        // From the back, so that dropping a client keeps the places of those
        // before it; a new client is added after the others are served.
        for (size_t i = fds.size() - 1; i > 0; --i)
            if (fds[i].revents && !serveClient(mClients[i - 1]))
                mClients.erase(mClients.begin() + static_cast<long>(i - 1));
        if (fds[0].revents & POLLIN)
            acceptClient();
    }
}

void Server::acceptClient()
{
    host::UniqueFd client(accept4(mListener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client)
        return;
    limitSendTime(client.get());
    mClients.push_back(Client{std::move(client), RequestStream(mTable)});
}

// One read takes whatever has arrived, so that a request comes in with its
// header in one system call; every whole frame in it is answered, and the
// start of a frame still coming waits for its rest with the client.
bool Server::serveClient(Client& client)
{
    ssize_t n = recv(client.fd.get(), mChunk.data(), mChunk.size(), 0);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0)
        return false;
    int fd = client.fd.get();
    return client.requests.take(mChunk.data(), static_cast<size_t>(n),
                                [fd](const std::vector<uint8_t>& frame) {
                                    return android::sendAll(fd, frame.data(), frame.size());
                                });
}

}  // namespace servicemanager
