#ifndef TAVRIN_SIM_PELIXD_DAEMON_PROCESS_H
#define TAVRIN_SIM_PELIXD_DAEMON_PROCESS_H

#include <pelixd/private_bus.h>

#include <host/process.h>

#include <chrono>
#include <memory>
#include <string>

namespace pelixd {

// The simulated Bluetooth daemon running on a private bus, started and
// ready (owning "org.pelix") when the constructor returns; killed when it goes.
class DaemonProcess {
public:
    explicit DaemonProcess(const PrivateBus& bus);

    // Everything the daemon logged so far, one event per line.
    std::string log() const { return mChild->out(); }
    bool wait_for_log(const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        return mChild->wait_for_out(text, timeout);
    }
    void signal(int sig) const { mChild->signal(sig); }
    host::ProcessResult wait() { return mChild->wait(); }

private:
    std::unique_ptr<host::Child> mChild;
};

}  // namespace pelixd

#endif
