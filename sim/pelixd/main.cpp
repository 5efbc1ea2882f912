#include "daemon.h"

#include <cstdio>
#include <memory>

// pelixd: the Bluetooth daemon simulated on a private bus. It owns
// "org.pelix", serves the manager on "/" and two adapters, hci0 (the
// default) and hci1, and offers tests a control object that makes it call
// the registered agent, signal it, fail or ignore its next request or leave
// the bus.
// Every request and every answer it gets is a line on standard output.

namespace {

struct ConnectionClose {
    void operator()(DBusConnection* conn) const
    {
        dbus_connection_close(conn);
        dbus_connection_unref(conn);
    }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionClose>;

bool export_object(pelixd::Daemon& daemon, const char* path, DBusObjectPathMessageFunction handler)
{
    const DBusObjectPathVTable table = {nullptr, handler, nullptr, nullptr, nullptr, nullptr};

    return dbus_connection_register_object_path(daemon.conn, path, &table, &daemon);
}

bool export_objects(pelixd::Daemon& daemon)
{
    return export_object(daemon, "/", pelixd::handle_manager_call) &&
           export_object(daemon, "/org/pelix/hci0", pelixd::handle_adapter_call) &&
           export_object(daemon, "/org/pelix/hci1", pelixd::handle_adapter_call) &&
           export_object(daemon, "/org/pelix/control", pelixd::handle_control_call);
}

}  // namespace

int main()
{
    DBusError err;
    pelixd::Daemon daemon;

    setvbuf(stdout, nullptr, _IOLBF, 0);
    dbus_error_init(&err);
    ConnectionPtr conn(dbus_bus_get_private(DBUS_BUS_SYSTEM, &err));
    if (!conn) {
        std::fprintf(stderr, "pelixd: no bus: %s\n", err.message);
        dbus_error_free(&err);
        return 1;
    }
    dbus_connection_set_exit_on_disconnect(conn.get(), FALSE);
    daemon.conn = conn.get();

    if (dbus_bus_request_name(daemon.conn, "org.pelix", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "pelixd: cannot own org.pelix%s%s\n",
                     dbus_error_is_set(&err) ? ": " : "", dbus_error_is_set(&err) ? err.message : "");
        dbus_error_free(&err);
        return 1;
    }
    if (!export_objects(daemon)) {
        std::fprintf(stderr, "pelixd: cannot export its objects\n");
        return 1;
    }
    pelixd::log_line(std::string("ready ") + dbus_bus_get_unique_name(daemon.conn));

    while (dbus_connection_read_write_dispatch(daemon.conn, -1)) {
    }
    return 0;
}
