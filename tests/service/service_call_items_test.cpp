#include "stand_in_service_manager.h"

#include <gtest/gtest.h>

#include <cstring>

// Items sent to the echo service (descriptor "IEcho"), which replies with
// exactly the parcel it was sent, so the printed reply is the send parcel.
// Every parcel opens with the interface token: the strict-mode word 0x100,
// then "IEcho" as a String16 (length 5, five units, a 0 unit).

namespace {

// The hex column of a dump row takes the room of four words.
std::string words(const std::string& hex)
{
    return hex + std::string(35 - hex.size(), ' ');
}

const std::string kTokenRow =
    "  0x00000000: 00000100 00000005 00450049 00680063 '........I.E.c.h.'\n";

// The intent record with nothing set: -1, -1, -1, 0, -1, 0, -1.
const std::string kUnsetIntent = "Result: Parcel(\n" + kTokenRow +
    "  0x00000010: 0000006f ffffffff ffffffff ffffffff 'o...............'\n"
    "  0x00000020: 00000000 ffffffff 00000000 ffffffff '................')\n";

// action "X", then -1, -1, 0, -1, 0, -1.
const std::string kActionXIntent = "Result: Parcel(\n" + kTokenRow +
    "  0x00000010: 0000006f 00000001 00000058 ffffffff 'o.......X.......'\n"
    "  0x00000020: ffffffff 00000000 ffffffff 00000000 '................'\n"
    "  0x00000030: " + words("ffffffff") + " '....')\n";

class ServiceCallItems : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sm.ready()); }

    void expectSent(const std::vector<std::string>& items, const std::string& out, int status = 0,
                    const std::string& err = "")
    {
        std::vector<std::string> args{"call", "echo", "1"};
        args.insert(args.end(), items.begin(), items.end());
        expectRun(runService(sm.socket(), args), status, out, err);
    }

    StandInServiceManager sm;
};

TEST_F(ServiceCallItems, NoItemsSendsTheTokenAlone)
{
    expectSent({}, "Result: Parcel(\n" + kTokenRow +
                       "  0x00000010: " + words("0000006f") + " 'o...')\n");
}

// int32 12; "hello" (5 units and the 0 unit); the null binder record (type
// 0x73622a85, flags 0x17f, 16 zero bytes).
TEST_F(ServiceCallItems, IntegerStringAndNullBinder)
{
    expectSent({"i32", "12", "s16", "hello", "null"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f 0000000c 00000005 00650068 'o...........h.e.'\n"
                   "  0x00000020: 006c006c 0000006f 73622a85 0000017f 'l.l.o....*bs....'\n"
                   "  0x00000030: 00000000 00000000 00000000 00000000 '................')\n");
}

TEST_F(ServiceCallItems, IntegersAreReadWithAtoi)
{
    expectSent({"i32", "abc", "i32", " 42z"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: " + words("0000006f 00000000 0000002a") + " 'o.......*...')\n");
}

// Without "--" getopt would take "-5" for an option letter.
TEST_F(ServiceCallItems, NegativeIntegerAfterEndOfOptions)
{
    host::ProcessResult result =
        runService(sm.socket(), {"--", "call", "echo", "1", "i32", "-5"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Result: Parcel(\n" + kTokenRow + "  0x00000010: " +
                              words("0000006f fffffffb") + " 'o.......')\n");
}

// Beyond the int32 range an integer is its nearest end, as atoi gives it where
// long is 32 bits wide, not its low 32 bits.
TEST_F(ServiceCallItems, IntegersBeyondInt32AreTheirNearestEnd)
{
    host::ProcessResult result = runService(
        sm.socket(), {"--", "call", "echo", "1", "i32", "2147483648", "i32", "-9999999999"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Result: Parcel(\n" + kTokenRow + "  0x00000010: " +
                              words("0000006f 7fffffff 80000000") + " 'o...........')\n");
    expectSent({"intent", "launchFlags=4294967297"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f ffffffff ffffffff ffffffff 'o...............'\n"
                   "  0x00000020: 7fffffff ffffffff 00000000 ffffffff '................')\n");
}

// "é" is one unit, 0x00e9; the empty string is length 0 and its 0 unit.
TEST_F(ServiceCallItems, StringsAreUtf16)
{
    expectSent({"s16", "é", "s16", ""},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f 00000001 000000e9 00000000 'o...............'\n"
                   "  0x00000020: " + words("00000000") + " '....')\n");
}

TEST_F(ServiceCallItems, ItemErrorsSendWhatCameBefore)
{
    const std::string oneSent = "Result: Parcel(\n" + kTokenRow + "  0x00000010: " +
                                words("0000006f 00000001") + " 'o.......')\n";
    expectSent({"i32", "1", "i32"}, oneSent + kUsage, 10,
               "service: no integer supplied for 'i32'\n");
    expectSent({"i32", "1", "s16"}, oneSent + kUsage, 10,
               "service: no string supplied for 's16'\n");
    expectSent({"i32", "1", "bogus", "i32", "2"}, oneSent + kUsage, 10,
               "service: unknown option bogus\n");
    expectSent({"I32", "1"},
               "Result: Parcel(\n" + kTokenRow + "  0x00000010: " + words("0000006f") +
                   " 'o...')\n" + kUsage,
               10, "service: unknown option I32\n");
}

// Into one file the message comes first, then the result, then the usage
// text, even when the result is written out in several blocks.
TEST_F(ServiceCallItems, ItemErrorPrecedesALongResultInOneStream)
{
    host::ProcessResult result = runServiceOneStream(
        sm.socket(), {"call", "echo", "1", "s16", std::string(3000, 'a'), "bogus"});
    EXPECT_EQ(result.status, 10);
    const std::string message = "service: unknown option bogus\n";
    EXPECT_EQ(result.out.rfind(message + "Result: Parcel(\n" + kTokenRow, 0), 0u);
    EXPECT_EQ(result.out.find(message, 1), std::string::npos);
    ASSERT_GT(result.out.size(), std::strlen(kUsage));
    EXPECT_EQ(result.out.substr(result.out.size() - std::strlen(kUsage)), kUsage);
}

TEST_F(ServiceCallItems, IntentWithNothingSet)
{
    expectSent({"intent"}, kUnsetIntent);
}

// action "X", data -1, type "Y", then 0, -1, 0, -1.
TEST_F(ServiceCallItems, IntentActionAndType)
{
    expectSent({"intent", "action=X", "type=Y"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f 00000001 00000058 ffffffff 'o.......X.......'\n"
                   "  0x00000020: 00000001 00000059 00000000 ffffffff '....Y...........'\n"
                   "  0x00000030: " + words("00000000 ffffffff") + " '........')\n");
}

// The value ends at the next "=": data is "a".
TEST_F(ServiceCallItems, IntentValueEndsAtTheNextEquals)
{
    expectSent({"intent", "data=a=b"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f ffffffff 00000001 00000061 'o...........a...'\n"
                   "  0x00000020: ffffffff 00000000 ffffffff 00000000 '................'\n"
                   "  0x00000030: " + words("ffffffff") + " '....')\n");
}

TEST_F(ServiceCallItems, IntentKeysWithoutValueLeaveValuesUnset)
{
    expectSent({"intent", "action="}, kUnsetIntent);
    expectSent({"intent", "action=X", "action"}, kUnsetIntent);
    expectSent({"intent", "launchFlags=5", "launchFlags="}, kUnsetIntent);
    expectSent({"intent", "==action==X"}, kActionXIntent);
}

TEST_F(ServiceCallItems, IntentLaunchFlagsAreDecimal)
{
    expectSent({"intent", "launchFlags=0x10"}, kUnsetIntent);
    expectSent({"intent", "launchFlags=16"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f ffffffff ffffffff ffffffff 'o...............'\n"
                   "  0x00000020: 00000010 ffffffff 00000000 ffffffff '................')\n");
}

// An intent takes every following argument with a key, item words included.
TEST_F(ServiceCallItems, IntentSwallowsFollowingItems)
{
    expectSent({"intent", "action=X", "i32", "5"}, kActionXIntent);
}

TEST_F(ServiceCallItems, EmptyArgumentEndsTheIntent)
{
    expectSent({"intent", "action=X", "", "i32", "5"}, kActionXIntent + kUsage, 10,
               "service: unknown option \n");
    expectSent({"intent", "action=X", "==="}, kActionXIntent + kUsage, 10,
               "service: unknown option ===\n");
}

TEST_F(ServiceCallItems, LaterKeyReplacesEarlier)
{
    expectSent({"intent", "action=Y", "action=X"}, kActionXIntent);
}

// Categories are read, at most 15 of them, and not sent: the sixth value
// stays 0. Unknown keys pass without a message.
TEST_F(ServiceCallItems, IntentCategoriesAreNotSent)
{
    expectSent({"intent", "categories=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t", "color=red",
                "component=C"},
               "Result: Parcel(\n" + kTokenRow +
                   "  0x00000010: 0000006f ffffffff ffffffff ffffffff 'o...............'\n"
                   "  0x00000020: 00000000 00000001 00000043 00000000 '........C.......'\n"
                   "  0x00000030: " + words("ffffffff") + " '....')\n");
}

}  // namespace
