/*
 * Starts the daemon with the private bus as its system bus. It waits up to ten seconds each for
 * "ready " and the end of that line, and otherwise throws with the child's error output.
 */
#include <pelixd/daemon_process.h>

#include <stdexcept>

namespace pelixd {

DaemonProcess::DaemonProcess(const PrivateBus& bus)
{
    host::ProcessOptions options;
    options.env = {bus.env()};
    mChild = std::make_unique<host::Child>(std::vector<std::string>{PELIXD_PROGRAM}, options);
    if (!mChild->wait_for_out("ready ", std::chrono::seconds(10)) ||
        !mChild->wait_for_out("\n", std::chrono::seconds(10)))
        throw std::runtime_error("pelixd did not start: " + mChild->err());
}

}  // namespace pelixd
