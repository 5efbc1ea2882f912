#include "agent.h"
#include "command_line.h"
#include "daemon_requests.h"
#include "daemon_watch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A second signal means the user will not wait for the tear-down (a daemon
// that stalls holds UnregisterAgent for libdbus's whole default timeout):
// the process ends at once, from inside whatever call it is in.
void on_terminate_signal(int sig)
{
    (void)sig;
    if (signal_received)
        _exit(EXIT_FAILURE);
    signal_received = 1;
}

DBusConnection* connect_system_bus(void)
{
    DBusConnection* conn = dbus_bus_get(DBUS_BUS_SYSTEM, NULL);

    if (!conn)
        fprintf(stderr, "Can't get on system bus");
    return conn;
}

int export_agent(DBusConnection* conn, const char* agent_path)
{
    static const DBusObjectPathVTable agent_table = {
        NULL, handle_agent_call, NULL, NULL, NULL, NULL,
    };

    if (!dbus_connection_register_object_path(conn, agent_path, &agent_table, NULL)) {
        fprintf(stderr, "Can't register object path for agent\n");
        return -1;
    }
    return 0;
}

// With a device the agent serves one pairing only; without, it becomes the
// adapter's agent until it unregisters.
int start_agent(DBusConnection* conn, const char* adapter_path, const struct agent_options* options)
{
    if (options->device)
        return request_pairing(conn, adapter_path, options->device,
                               options->agent_path, options->capability);
    return register_agent(conn, adapter_path, options->agent_path, options->capability);
}

// SA_RESTART would change nothing here: sleep and poll end early on a
// handled signal either way, which is what cuts a wait before an answer
// short. libdbus polls again after EINTR, so the loop sees the flag when its
// dispatch timeout ends. Each signal holds the other back while its handler
// runs, so that of two signals the second always finds the flag set.
void install_signal_handlers(void)
{
    struct sigaction sa;

    memset(&sa, 0, sizeof(sa));
    sa.sa_handler = on_terminate_signal;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGINT);
    sa.sa_flags = SA_NOCLDSTOP;
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);
}

// A lost bus connection never comes back here: libdbus's exit-on-disconnect
// ends the process with status 1 while it dispatches Disconnected.
void run_main_loop(DBusConnection* conn)
{
    while (!signal_received && !agent_released && !pairing_failed) {
        if (!dbus_connection_read_write_dispatch(conn, 500))
            break;
    }
}

void tear_down(DBusConnection* conn, const char* adapter_path, const struct agent_options* options)
{
    if (!agent_released && !options->device)
        unregister_agent(conn, adapter_path, options->agent_path);
}

int serve(DBusConnection* conn, const struct agent_options* options)
{
    char* adapter_path = NULL;

    if (find_adapter(conn, options->adapter, &adapter_path) < 0)
        return EXIT_FAILURE;
    if (export_agent(conn, options->agent_path) < 0)
        goto free_adapter_path;
    if (start_agent(conn, adapter_path, options) < 0)
        goto free_adapter_path;

    dbus_connection_flush(conn);
    watch_daemon(conn);
    install_signal_handlers();
    run_main_loop(conn);
    tear_down(conn, adapter_path, options);
    free(adapter_path);
    return pairing_failed ? EXIT_FAILURE : EXIT_SUCCESS;

free_adapter_path:
    free(adapter_path);
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[])
{
    struct agent_options options = {};
    DBusConnection* conn;
    int status = EXIT_FAILURE;
    int r;

    // Whoever reads our output through a pipe sees each line as it happens.
    setvbuf(stdout, NULL, _IOLBF, 0);

    r = parse_argv(argc, argv, &options);
    if (r <= 0) {
        status = r < 0 ? EXIT_FAILURE : EXIT_SUCCESS;
        goto free_options;
    }
    conn = connect_system_bus();
    if (!conn)
        goto free_options;
    status = serve(conn, &options);
    dbus_connection_unref(conn);

free_options:
    free_options(&options);
    return status;
}
