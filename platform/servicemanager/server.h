#ifndef TAVRIN_SERVICEMANAGER_SERVER_H
#define TAVRIN_SERVICEMANAGER_SERVER_H

#include "service_table.h"

#include <host/unique_fd.h>

#include <signal.h>

#include <string>
#include <vector>

namespace servicemanager {

// Answers the transactions of every connected client, one frame at a time,
// on one thread. A client that stalls in the middle of a frame is dropped
// after a second so that it cannot hold up the others.
class Server {
public:
    explicit Server(const ServiceTable& table) : mTable(table) {}
    ~Server();

    // Binds and listens; false, with a message on stderr, when it cannot.
    bool listen(const std::string& path);
    // Serves until SIGINT or SIGTERM, then removes the socket.
    void run();

private:
    void catchStopSignals();
    void acceptClient();
    // False when the client is gone or broke the frame layout.
    bool serveTransaction(int fd) const;

    const ServiceTable& mTable;
    std::string mPath;
    host::UniqueFd mListener;
    std::vector<host::UniqueFd> mClients;
    sigset_t mWaitMask;
};

}  // namespace servicemanager

#endif
