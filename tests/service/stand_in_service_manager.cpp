/*
 * Gives the service tests a servicemanager daemon and a way to run the service tool against it.
 * Both processes find the socket through ANDROID_BINDER_SOCKET, which points into a temporary
 * folder. The constructor waits for the daemon's listening line, so ready() tells whether a test
 * may begin. expectRun then compares a finished run with the status and the exact output wanted.
 */
#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

// Options come in pairs of a flag and a value, and the value "empty=" gives a service with an
// empty descriptor.
std::vector<std::string> standardServices()
{
    return {"--echo", "echo=IEcho", "--code", "codes=ICodes", "--service", "café=tavrin.ICafé",
            "--dead", "gone", "--no-descriptor", "mute", "--service", "empty="};
}

// mSocket is built from mDir, which works only because mDir is declared before it.
StandInServiceManager::StandInServiceManager(const std::vector<std::string>& options)
    : mDir("service-test"), mSocket(mDir.file("binder.sock"))
{
    std::vector<std::string> argv{TAVRIN_BIN_DIR "/servicemanager"};
    argv.insert(argv.end(), options.begin(), options.end());
    host::ProcessOptions process;
    process.env = {"ANDROID_BINDER_SOCKET=" + mSocket};
    mDaemon = std::make_unique<host::Child>(argv, process);
    // Waits up to 10 s for the start-up line; on timeout mReady stays false and the tests' ASSERT
    // on ready() stops them.
    mReady = mDaemon->wait_for_out("listening on", 10s);
}

namespace {

// argv is taken by value, so the arguments are appended to a copy. A run has 10 s before its
// timeout.
host::ProcessResult runAgainst(const std::string& socket, std::vector<std::string> argv,
                               const std::vector<std::string>& args)
{
    argv.insert(argv.end(), args.begin(), args.end());
    host::ProcessOptions process;
    process.env = {"ANDROID_BINDER_SOCKET=" + socket};
    process.timeout = 10s;
    return host::run_process(argv, process);
}

}  // namespace

host::ProcessResult runService(const std::string& socket, const std::vector<std::string>& args)
{
    return runAgainst(socket, {TAVRIN_BIN_DIR "/service"}, args);
}

host::ProcessResult runServiceOneStream(const std::string& socket,
                                        const std::vector<std::string>& args)
{
    // The tool and its arguments reach sh as $0 and $@: none is read as shell text.
    return runAgainst(
        socket, {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TAVRIN_BIN_DIR "/service"}, args);
}

// EXPECT rather than ASSERT, so a single run reports every field that differs.
void expectRun(const host::ProcessResult& result, int status, const std::string& out,
               const std::string& err)
{
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
}

const char* const kUsage =
    "Usage: service [-h|-?]\n"
    "       service list\n"
    "       service check SERVICE\n"
    "       service call SERVICE CODE [i32 INT | s16 STR] ...\n"
    "Options:\n"
    "   i32: Write the integer INT into the send parcel.\n"
    "   s16: Write the UTF-16 string STR into the send parcel.\n";
