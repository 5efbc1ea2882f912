#ifndef TAVRIN_SERVICEMANAGER_SERVER_H
#define TAVRIN_SERVICEMANAGER_SERVER_H

#include "request_stream.h"
#include "service_table.h"

#include <host/unique_fd.h>

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

namespace servicemanager {

// Answers the transactions of every connected client, one frame at a time,
// on one thread. A client that stops in the middle of a frame holds up no
// one; one that does not take its replies is dropped after a second.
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
    struct Client {
        host::UniqueFd fd;
        RequestStream requests;
    };

    void acceptClient();
    // False when the client is gone or broke the frame layout.
    bool serveClient(Client& client);

    const ServiceTable& mTable;
    std::string mPath;
    host::UniqueFd mListener;
    std::vector<Client> mClients;
    std::vector<uint8_t> mChunk = std::vector<uint8_t>(64 * 1024);
    sigset_t mWaitMask;
};

}  // namespace servicemanager

#endif
