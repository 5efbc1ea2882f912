/*
 * Holds what the daemon's object handlers share: the log written to standard output, sending a
 * message on the daemon's connection, and using up a test's planned answer.
 */
#include "daemon.h"

#include <cstdio>

namespace pelixd {

const char adapter_base[] = "/org/pelix/";

void log_line(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Flushing after each line lets a test that reads the output see every event as soon as it
    // happens.
    std::fflush(stdout);
}

void send(Daemon& daemon, MessagePtr msg)
{
    dbus_connection_send(daemon.conn, msg.get(), nullptr);
    dbus_connection_flush(daemon.conn);
}

bool answered_as_planned(Daemon& daemon, DBusMessage* call, const char* method)
{
    // Silence takes precedence over a planned failure. Each plan covers a single call: erase
    // removes it, and its result tells whether one was there.
    if (daemon.ignored.erase(method)) {
        log_line(std::string("ignored ") + method + " " + dbus_message_get_sender(call));
        return true;
    }

    auto planned = daemon.failures.find(method);
    if (planned == daemon.failures.end())
        return false;
    log_line(std::string("refused ") + method + " with " + planned->second.name);
    send(daemon, MessagePtr(dbus_message_new_error(call, planned->second.name.c_str(),
                                                   planned->second.message.c_str())));
    daemon.failures.erase(planned);
    return true;
}

}  // namespace pelixd
