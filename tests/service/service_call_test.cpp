#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

namespace {

class ServiceCall : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sm.ready()); }

    void expectOutput(const std::vector<std::string>& args, int status, const std::string& out,
                      const std::string& err = "")
    {
        expectRun(runService(sm.socket(), args), status, out, err);
    }

    StandInServiceManager sm;
};

TEST_F(ServiceCall, MissingServiceOrCodeWritesUsage)
{
    expectOutput({"call"}, 10, kUsage, "service: No service specified for call\n");
    expectOutput({"call", "echo"}, 10, kUsage, "service: No code specified for call\n");
}

// No parcel is built and nothing is sent, so no "Result: " line either.
TEST_F(ServiceCall, ServiceWithoutUsableDescriptorDoesNotExist)
{
    for (const char* name : {"nobody", "gone", "mute", "empty"})
        expectOutput({"call", name, "1", "i32", "5"}, 10, "",
                     std::string("service: Service ") + name + " does not exist\n");
}

TEST_F(ServiceCall, CodeIsReadAsDecimal)
{
    expectOutput({"call", "codes", "7"}, 0, "Result: Parcel(00000007 '....')\n");
    expectOutput({"call", "codes", " -2x"}, 0, "Result: Parcel(fffffffe '....')\n");
    expectOutput({"call", "codes", "0x10"}, 0, "Result: Parcel(00000000 '....')\n");
    expectOutput({"call", "codes", "abc"}, 0, "Result: Parcel(00000000 '....')\n");
    expectOutput({"call", "codes", "1599296846"}, 0, "Result: Parcel(5f53554e 'NUS_')\n");
}

// As atoi reads them where long is 32 bits wide: beyond the int32 range a code
// is its nearest end, not its low 32 bits.
TEST_F(ServiceCall, CodeBeyondInt32IsItsNearestEnd)
{
    expectOutput({"call", "codes", "4294967297"}, 0, "Result: Parcel(7fffffff '....')\n");
    expectOutput({"call", "codes", "99999999999999999999"}, 0,
                 "Result: Parcel(7fffffff '....')\n");
    expectOutput({"--", "call", "codes", "-4294967297"}, 0, "Result: Parcel(80000000 '....')\n");
}

// A service that answers with an empty reply prints as NULL.
TEST_F(ServiceCall, EmptyReplyPrintsNull)
{
    expectOutput({"call", "café", "1"}, 0, "Result: Parcel(NULL)\n");
}

// Nine strings of 65536 units make a send parcel larger than a transaction may
// carry: the call fails and must not pass for an empty answer.
TEST_F(ServiceCall, FailedTransactionIsReported)
{
    std::vector<std::string> args{"call", "echo", "1"};
    for (int i = 0; i < 9; ++i)
        args.insert(args.end(), {"s16", std::string(65536, 'a')});
    expectOutput(args, 10, "Result: Parcel(NULL)\n",
                 "service: Call to echo failed with status -22\n");
}

}  // namespace
