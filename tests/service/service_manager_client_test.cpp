/*
 * Drives the binder client library against a test service manager daemon, reached through the
 * socket named in ANDROID_BINDER_SOCKET. defaultServiceManager connects, listServices and
 * checkService query the registrations, and transactions on the returned proxies reach the
 * services. Failures must come back as status codes or empty results: an unknown transaction, a
 * dead handle, a killed daemon or an absent socket. A hand-made socket server sends a malformed
 * list reply to show that listing stops.
 */
#include "stand_in_service_manager.h"

#include <binder/Binder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <host/temp_dir.h>
#include <host/unique_fd.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

using android::defaultServiceManager;
using android::IBinder;
using android::IServiceManager;
using android::Parcel;
using android::sp;
using android::String16;
using android::Vector;

namespace {

class ServiceManagerClient : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sm.ready());
        // The variable is set before defaultServiceManager, so the client connects to this
        // fixture's daemon.
        setenv("ANDROID_BINDER_SOCKET", sm.socket().c_str(), 1);
        manager = defaultServiceManager();
        ASSERT_NE(manager, nullptr);
    }

    StandInServiceManager sm;
    sp<IServiceManager> manager;
};

TEST(ServiceManagerAbsent, DefaultServiceManagerIsNull)
{
    host::TempDir dir("service-test");
    setenv("ANDROID_BINDER_SOCKET", dir.file("nobody.sock").c_str(), 1);
    // Nothing listens at that path, so no connection is made and the manager is null.
    EXPECT_EQ(defaultServiceManager(), nullptr);
}

TEST_F(ServiceManagerClient, ListsNamesInRegistrationOrder)
{
    Vector<String16> names = manager->listServices();
    ASSERT_EQ(names.size(), 6u);
    const char* expected[] = {"echo", "codes", "café", "gone", "mute", "empty"};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], String16(expected[i])) << i;
}

TEST_F(ServiceManagerClient, CheckServiceFindsLiveServicesOnly)
{
    EXPECT_NE(manager->checkService(String16("echo")), nullptr);
    // "gone" is listed by listServices, yet checkService returns null for it.
    EXPECT_EQ(manager->checkService(String16("gone")), nullptr);
    EXPECT_EQ(manager->checkService(String16("nobody")), nullptr);
}

TEST_F(ServiceManagerClient, EchoRepliesWithTheData)
{
    sp<IBinder> echo = manager->checkService(String16("echo"));
    ASSERT_NE(echo, nullptr);
    Parcel data, reply;
    data.writeInt32(77);
    data.writeString16(String16("x"));
    ASSERT_EQ(echo->transact(IBinder::FIRST_CALL_TRANSACTION, data, &reply), android::NO_ERROR);
    ASSERT_EQ(reply.dataSize(), data.dataSize());
    // The reply must match the request byte for byte.
    EXPECT_EQ(std::memcmp(reply.data(), data.data(), data.dataSize()), 0);
}

TEST_F(ServiceManagerClient, FailuresComeBackAsStatus)
{
    Parcel data, reply;
    sp<IBinder> mute = manager->checkService(String16("mute"));
    ASSERT_NE(mute, nullptr);
    // mute is found but rejects the interface query with UNKNOWN_TRANSACTION.
    EXPECT_EQ(mute->transact(IBinder::INTERFACE_TRANSACTION, data, &reply),
              android::UNKNOWN_TRANSACTION);
    // A proxy for handle 99 reports DEAD_OBJECT instead of passing for an empty answer.
    sp<IBinder> stale(new android::BpBinder(99));
    EXPECT_EQ(stale->transact(IBinder::FIRST_CALL_TRANSACTION, data, &reply),
              android::DEAD_OBJECT);
}

TEST_F(ServiceManagerClient, DaemonGoneGivesDeadObject)
{
    sp<IBinder> echo = manager->checkService(String16("echo"));
    ASSERT_NE(echo, nullptr);
    sm.daemon().signal(SIGKILL);
    // Waiting for the kill to finish ensures the transact below finds the daemon gone.
    sm.daemon().wait();
    Parcel data, reply;
    EXPECT_EQ(echo->transact(IBinder::FIRST_CALL_TRANSACTION, data, &reply), android::DEAD_OBJECT);
    // With the daemon dead, listServices returns an empty list rather than an error.
    EXPECT_EQ(manager->listServices().size(), 0u);
}

// A service manager that answers the list request with a huge count and a
// string whose length runs past the reply: the client must stop there rather
// than read empty names for ever.
TEST(ServiceManagerBroken, ListStopsAtAReplyThatBringsNoName)
{
    host::TempDir dir("service-test");
    std::string path = dir.file("broken.sock");
    host::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size - 1 bytes into the zeroed address keeps its terminating 0.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener.get(), 1), 0);
    std::thread daemon([&] {
        host::UniqueFd client(accept(listener.get(), nullptr, nullptr));
        uint32_t header[4] = {};
        // The request header's fourth word is taken as the body length; both reads drain the whole
        // request before the reply is sent.
        recv(client.get(), header, sizeof(header), MSG_WAITALL);
        std::vector<uint8_t> body(header[3]);
        recv(client.get(), body.data(), body.size(), MSG_WAITALL);
        // Status 0 and 12 bytes: the count, then a length of 0x7fffffff units.
        const uint32_t reply[] = {0, 12, 0x7fffffff, 0x7fffffff, 0x00620061};
        send(client.get(), reply, sizeof(reply), MSG_NOSIGNAL);
    });
    setenv("ANDROID_BINDER_SOCKET", path.c_str(), 1);
    sp<IServiceManager> manager = defaultServiceManager();
    ASSERT_NE(manager, nullptr);
    // The reply claims 0x7fffffff names, but the first name's length runs past the data, so no
    // name is read and the list is empty.
    EXPECT_EQ(manager->listServices().size(), 0u);
    // Joined after the client call, which the thread's accept must serve first.
    daemon.join();
}

}  // namespace
