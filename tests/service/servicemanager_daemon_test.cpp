/*
 * Starts the servicemanager daemon on a socket of its own and checks it from outside: its start-up
 * line, status 2 for bad command lines, a second daemon leaving a live socket alone, and SIGTERM
 * ending it and removing its socket. It also writes raw frames straight to the socket, broken,
 * malformed or cut at odd points, and checks that each is answered or dropped while other clients
 * are still served. A frame is 32-bit words (handle, code, flags, data size, then the data), and a
 * reply is a status, a size and that many bytes.
 */
#include "stand_in_service_manager.h"

#include <host/unique_fd.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Returns an empty descriptor when connect fails. A path longer than sun_path is cut to fit, and
// its last byte stays zero from the zeroed address.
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
    // Three generated services plus the one echo service make the 4 in the start-up line.
    StandInServiceManager sm({"--generate", "3", "--echo", "e=E"});
    ASSERT_TRUE(sm.ready());
    EXPECT_EQ(sm.daemon().first_line(1s),
              "servicemanager: listening on " + sm.socket() + " with 4 services");
}

TEST(ServiceManagerDaemon, RefusesBadCommandLines)
{
    // Each command line is wrong in one way: an --echo without '=', a negative count, a service
    // that is both given and declared dead, and a stray word.
    for (std::vector<std::string> options :
         {std::vector<std::string>{"--echo", "noequals"}, {"--generate", "-1"},
          {"--service", "a=b", "--dead", "a"}, {"stray"}}) {
        // The program path goes in front as argv[0], so options[1] is the first option, shown when
        // a check fails.
        options.insert(options.begin(), TAVRIN_BIN_DIR "/servicemanager");
        host::ProcessResult result = host::run_process(options);
        EXPECT_EQ(result.status, 2) << options[1];
        EXPECT_EQ(result.out, "");
        // rfind from position 0 can only match at the start, so this checks that the error begins
        // with the program's name.
        EXPECT_EQ(result.err.rfind("servicemanager: ", 0), 0u) << result.err;
    }
}

TEST(ServiceManagerDaemon, LeavesALiveSocketAlone)
{
    StandInServiceManager first;
    ASSERT_TRUE(first.ready());
    // A second daemon given the same socket must exit with 1 and leave the first still answering.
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
    // Header of handle 0, code 1, flags 0 and a data size of 0x7fffffff. The oversized client
    // sends all 16 bytes; the stalled one sends only the first 8, half a header.
    const uint32_t huge[] = {0, 1, 0, 0x7fffffff};
    ASSERT_EQ(send(oversized.get(), huge, sizeof(huge), MSG_NOSIGNAL), 16);
    ASSERT_EQ(send(stalled.get(), huge, 8, MSG_NOSIGNAL), 8);
    char byte;
    // recv returning 0 means the daemon closed the connection instead of waiting for the claimed
    // data. The following check runs while the stalled client is still connected.
    EXPECT_EQ(recv(oversized.get(), &byte, 1, 0), 0);
    EXPECT_EQ(runService(sm.socket(), {"check", "echo"}).out, "Service echo: found\n");
}

// Requests whose data breaks the layout get a status back on a connection
// that stays usable: a token whose name runs past the data, a list from a
// negative index, an unknown handle.
TEST(ServiceManagerDaemon, AnswersMalformedRequestsWithAStatus)
{
    StandInServiceManager sm;
    ASSERT_TRUE(sm.ready());
    host::UniqueFd client = connectTo(sm.socket());
    ASSERT_TRUE(client);
    timeval second{1, 0};
    // With a one-second receive timeout, a missing reply fails the check instead of hanging the
    // test.
    setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &second, sizeof(second));
    auto transact = [&](std::vector<uint32_t> frame) {
        send(client.get(), frame.data(), frame.size() * 4, MSG_NOSIGNAL);
        int32_t reply[2] = {0, 0};
        EXPECT_EQ(recv(client.get(), reply, sizeof(reply), MSG_WAITALL), 8);
        // The reply data is drained, with its size read as unsigned, so that the next reply is
        // read from a frame boundary.
        std::vector<uint8_t> data(static_cast<uint32_t>(reply[1]));
        if (!data.empty())
            recv(client.get(), data.data(), data.size(), MSG_WAITALL);
        return reply[0];
    };
    // handle, code, flags, size, then the data.
    EXPECT_EQ(transact({0, 2, 0, 12, 0x100, 0x7fffffff, 0x00610061}), -EPERM);
    // A code 4 request whose 4-byte data holds only its first word also gets -EPERM.
    EXPECT_EQ(transact({0, 4, 0, 4, 0x100}), -EPERM);
    // Data size 68 = 4 for the first word + 4 for the length 26 + 52 for the name's 26 UTF-16
    // units + 4 for the zero word + 4 for the index 0xffffffff, which is -1 as a signed int.
    std::vector<uint32_t> list = {0, 4, 0, 68, 0x100, 26};
    const char16_t name[] = u"android.os.IServiceManager";
    for (size_t i = 0; i < 26; i += 2)
        list.push_back(name[i] | static_cast<uint32_t>(name[i + 1]) << 16);
    list.push_back(0);
    list.push_back(0xffffffff);
    EXPECT_EQ(transact(list), -EINVAL);
    // An unknown handle gets -EPIPE. A request to handle 1 then still gets 0, which shows the
    // connection stayed usable after every error.
    EXPECT_EQ(transact({77, 1, 0, 0}), -EPIPE);
    EXPECT_EQ(transact({1, 1, 0, 4, 0x2a}), 0);
}

// However the stream cuts the frames, each is answered once it is whole: a
// frame sent in two pieces, then two frames in one piece.
TEST(ServiceManagerDaemon, AnswersFramesHoweverTheyAreCut)
{
    // Only the codes service is given, so it is handle 1.
    StandInServiceManager sm({"--code", "codes=tavrin.ICodes"});
    ASSERT_TRUE(sm.ready());
    host::UniqueFd client = connectTo(sm.socket());
    ASSERT_TRUE(client);
    timeval second{1, 0};
    setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &second, sizeof(second));
    auto sendWords = [&](std::vector<uint32_t> words) {
        send(client.get(), words.data(), words.size() * 4, MSG_NOSIGNAL);
    };
    auto replyCode = [&] {
        int32_t reply[3] = {-1, 0, 0};  // status, size, the code sent back
        EXPECT_EQ(recv(client.get(), reply, sizeof(reply), MSG_WAITALL), 12);
        EXPECT_EQ(reply[0], 0);
        return reply[2];
    };
    // handle, code, flags, size: the code service is handle 1.
    sendWords({1, 7});
    std::this_thread::sleep_for(20ms);
    sendWords({0, 0});
    EXPECT_EQ(replyCode(), 7);
    // Two whole headers with codes 8 and 9 in one send must each be answered, in order.
    sendWords({1, 8, 0, 0, 1, 9, 0, 0});
    EXPECT_EQ(replyCode(), 8);
    EXPECT_EQ(replyCode(), 9);
}

}  // namespace
