#ifndef TAVRIN_TESTS_SERVICE_STAND_IN_SERVICE_MANAGER_H
#define TAVRIN_TESTS_SERVICE_STAND_IN_SERVICE_MANAGER_H

#include <host/process.h>
#include <host/temp_dir.h>

#include <memory>
#include <string>
#include <vector>

// The services most tests run against: an echo service, one that answers
// with the transaction code, one with a non-ASCII name and descriptor, one
// that is gone, one whose descriptor query fails, one with the empty
// descriptor.
std::vector<std::string> standardServices();

// A servicemanager daemon on a socket of its own in a temporary folder,
// ready when the constructor returns; killed when the object goes.
class StandInServiceManager {
public:
    explicit StandInServiceManager(const std::vector<std::string>& options = standardServices());

    const std::string& socket() const { return mSocket; }
    bool ready() const { return mReady; }
    host::Child& daemon() { return *mDaemon; }

private:
    host::TempDir mDir;
    std::string mSocket;
    std::unique_ptr<host::Child> mDaemon;
    bool mReady = false;
};

// Runs bin/service with the arguments against the socket.
host::ProcessResult runService(const std::string& socket, const std::vector<std::string>& args);

// As runService, with standard error sent into standard output, so that out
// shows the order of both.
host::ProcessResult runServiceOneStream(const std::string& socket,
                                        const std::vector<std::string>& args);

// Expects a run that exited with the status and wrote exactly out and err.
void expectRun(const host::ProcessResult& result, int status, const std::string& out,
               const std::string& err = "");

// The seven lines of the usage text.
extern const char* const kUsage;

#endif
