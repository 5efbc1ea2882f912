#ifndef TAVRIN_SIM_PELIXD_PRIVATE_BUS_H
#define TAVRIN_SIM_PELIXD_PRIVATE_BUS_H

#include <host/process.h>
#include <host/temp_dir.h>

#include <memory>
#include <string>

namespace pelixd {

// A dbus-daemon of its own on a socket in a fresh folder, with a policy that
// lets every connection own names, send and receive. Killed when it goes.
class PrivateBus {
public:
    PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return mAddress; }
    // The environment entry through which a program finds it as its system bus.
    std::string env() const { return "DBUS_SYSTEM_BUS_ADDRESS=" + mAddress; }
    // Kills the bus daemon at once, dropping every connection on it.
    void stop();

private:
    host::TempDir mDir;
    std::unique_ptr<host::Child> mDaemon;
    std::string mAddress;
};

}  // namespace pelixd

#endif
