#include "stand_in_service_manager.h"

#include <host/unique_fd.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

host::UniqueFd connectTo(const std::string& path)
{
    host::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        fd.reset();
    return fd;
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(ServiceManagerDaemon, SaysHowManyServicesItHosts)
{
    StandInServiceManager sm({"--generate", "3", "--echo", "e=E"});
    ASSERT_TRUE(sm.ready());
    EXPECT_EQ(sm.daemon().first_line(1s),
              "servicemanager: listening on " + sm.socket() + " with 4 services");
}

TEST(ServiceManagerDaemon, RefusesBadCommandLines)
{
    for (std::vector<std::string> options :
         {std::vector<std::string>{"--echo", "noequals"}, {"--generate", "-1"},
          {"--service", "a=b", "--dead", "a"}, {"stray"}}) {
        options.insert(options.begin(), TAVRIN_BIN_DIR "/servicemanager");
        host::ProcessResult result = host::run_process(options);
        EXPECT_EQ(result.status, 2) << options[1];
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("servicemanager: ", 0), 0u) << result.err;
    }
}

TEST(ServiceManagerDaemon, LeavesALiveSocketAlone)
{
    StandInServiceManager first;
    ASSERT_TRUE(first.ready());
    host::ProcessResult second = host::run_process(
        {TAVRIN_BIN_DIR "/servicemanager"}, {{"ANDROID_BINDER_SOCKET=" + first.socket()}, "", 5s});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "servicemanager: " + first.socket() + " is in use\n");
    EXPECT_EQ(runService(first.socket(), {"check", "echo"}).out, "Service echo: found\n");
}

TEST(ServiceManagerDaemon, StopsOnSigtermAndRemovesItsSocket)
{
    StandInServiceManager sm;
    ASSERT_TRUE(sm.ready());
    sm.daemon().signal(SIGTERM);
    host::ProcessResult result = sm.daemon().wait(5s);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(exists(sm.socket()));
}

// A client that sends an oversized or half a frame is dropped; the others
// are still served.
TEST(ServiceManagerDaemon, SurvivesBrokenClients)
{
    StandInServiceManager sm;
    ASSERT_TRUE(sm.ready());
    host::UniqueFd oversized = connectTo(sm.socket());
    host::UniqueFd stalled = connectTo(sm.socket());
    ASSERT_TRUE(oversized && stalled);
    const uint32_t huge[] = {0, 1, 0, 0x7fffffff};
    ASSERT_EQ(send(oversized.get(), huge, sizeof(huge), MSG_NOSIGNAL), 16);
    ASSERT_EQ(send(stalled.get(), huge, 8, MSG_NOSIGNAL), 8);
    char byte;
    EXPECT_EQ(recv(oversized.get(), &byte, 1, 0), 0);
    EXPECT_EQ(runService(sm.socket(), {"check", "echo"}).out, "Service echo: found\n");
}

}  // namespace
