#include "allocation_sweep.h"

using pelixd::Arg;

namespace {

const char device[] = "/org/pelix/hci0/dev_1";

}  // namespace

// FindAdapter, RegisterAgent and, on SIGINT, UnregisterAgent each carry
// arguments; the ping shows the agent reached its main loop.
TEST_F(AgentAllocationSweep, Registration)
{
    sweep("registration", {{"-a", "hci0", "1234"}, {{"org.freedesktop.DBus.Peer.Ping", {}, "return"}}});
}

TEST_F(AgentAllocationSweep, RequestPinCode)
{
    sweep("RequestPinCode", {{"1234"}, {{"RequestPinCode", {Arg::path(device)}, "return s:1234"}}});
}

TEST_F(AgentAllocationSweep, RequestPasskey)
{
    sweep("RequestPasskey", {{"1234"}, {{"RequestPasskey", {Arg::path(device)}, "return u:1234"}}});
}

TEST_F(AgentAllocationSweep, RequestConfirmation)
{
    sweep("RequestConfirmation",
          {{"1234"}, {{"RequestConfirmation", {Arg::path(device), Arg::u32(123456)}, "return"}}});
}

TEST_F(AgentAllocationSweep, Authorize)
{
    sweep("Authorize", {{"1234"}, {{"Authorize", {Arg::path(device), Arg::str("0000110a-0000")}, "return"}}});
}

TEST_F(AgentAllocationSweep, Cancel)
{
    sweep("Cancel", {{"1234"}, {{"Cancel", {}, "return"}}});
}

TEST_F(AgentAllocationSweep, Release)
{
    sweep("Release", {{"1234"}, {{"Release", {}, "return"}}});
}

// CreatePairedDevice carries the device, the agent path and the capability.
TEST_F(AgentAllocationSweep, Pairing)
{
    sweep("pairing", {{"1234", "00:11:22:33:44:55"},
                      {{"RequestPinCode", {Arg::path("/org/pelix/hci0/dev_00_11_22_33_44_55")}, "return s:1234"},
                       {"Release", {}, "return"}}});
}
