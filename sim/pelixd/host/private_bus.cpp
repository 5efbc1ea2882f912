#include <pelixd/private_bus.h>

#include <signal.h>

#include <stdexcept>

namespace pelixd {

PrivateBus::PrivateBus() : mDir("pelix-bus")
{
    mDaemon = std::make_unique<host::Child>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" PELIXD_BUS_CONFIG, "--nofork",
        "--print-address=1", "--address=unix:dir=" + mDir.path()});
    mAddress = mDaemon->first_line(std::chrono::seconds(10));
    if (mAddress.empty())
        throw std::runtime_error("dbus-daemon gave no address: " + mDaemon->err());
}

// SIGKILL, not SIGTERM: a bus that shuts down in order first tells every
// client that the others' names lost their owners, which is a different story.
void PrivateBus::stop()
{
    mDaemon->signal(SIGKILL);
    mDaemon->wait(std::chrono::seconds(5));
}

}  // namespace pelixd
