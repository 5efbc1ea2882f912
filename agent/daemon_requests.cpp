#include "daemon_requests.h"

#include "daemon_watch.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char daemon_name[] = "org.pelix";

// The request with its arguments (D-Bus type and value pairs ending with
// DBUS_TYPE_INVALID). One that cannot be made whole is not made at all: the
// daemon would refuse it without its arguments, and the bus drops a
// connection that sends it one cut off half-way.
DBusMessage* new_daemon_call(const char* path, const char* interface, const char* method, int first_type, ...)
{
    DBusMessage* msg = dbus_message_new_method_call(daemon_name, path, interface, method);
    va_list args;
    dbus_bool_t whole;

    if (msg) {
        va_start(args, first_type);
        whole = dbus_message_append_args_valist(msg, first_type, args);
        va_end(args);
        if (!whole) {
            dbus_message_unref(msg);
            msg = NULL;
        }
    }
    if (!msg)
        fprintf(stderr, "Can't allocate new method call\n");
    return msg;
}

void report_error(DBusError* err)
{
    if (dbus_error_is_set(err)) {
        fprintf(stderr, "%s\n", err->message);
        dbus_error_free(err);
    }
}

// Sends and waits; an error answer counts as none and stays in *err.
DBusMessage* call_and_wait(DBusConnection* conn, DBusMessage* msg, DBusError* err)
{
    DBusMessage* reply;

    dbus_error_init(err);
    reply = dbus_connection_send_with_reply_and_block(conn, msg, -1, err);
    dbus_message_unref(msg);
    return reply;
}

}  // namespace

int find_adapter(DBusConnection* conn, const char* adapter_name, char** adapter_path)
{
    DBusMessage* msg;
    DBusMessage* reply;
    DBusError err;
    const char* path;
    char* copy;

    if (adapter_name)
        msg = new_daemon_call("/", "org.pelix.Manager", "FindAdapter",
                              DBUS_TYPE_STRING, &adapter_name, DBUS_TYPE_INVALID);
    else
        msg = new_daemon_call("/", "org.pelix.Manager", "DefaultAdapter", DBUS_TYPE_INVALID);
    if (!msg)
        return -ENOMEM;

    reply = call_and_wait(conn, msg, &err);
    if (!reply) {
        if (adapter_name)
            fprintf(stderr, "Can't find adapter %s\n", adapter_name);
        else
            fprintf(stderr, "Can't get default adapter\n");
        report_error(&err);
        return -EIO;
    }
    if (!dbus_message_get_args(reply, &err, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Can't get reply arguments\n");
        report_error(&err);
        dbus_message_unref(reply);
        return -EPROTO;
    }
    copy = strdup(path);
    set_daemon_owner(dbus_message_get_sender(reply));
    dbus_message_unref(reply);
    dbus_connection_flush(conn);
    if (!copy)
        return -ENOMEM;
    *adapter_path = copy;
    return 0;
}

int register_agent(DBusConnection* conn, const char* adapter_path,
                   const char* agent_path, const char* capability)
{
    DBusMessage* msg;
    DBusMessage* reply;
    DBusError err;

    msg = new_daemon_call(adapter_path, "org.pelix.Adapter", "RegisterAgent", DBUS_TYPE_OBJECT_PATH,
                          &agent_path, DBUS_TYPE_STRING, &capability, DBUS_TYPE_INVALID);
    if (!msg)
        return -ENOMEM;

    reply = call_and_wait(conn, msg, &err);
    if (!reply) {
        fprintf(stderr, "Can't register agent\n");
        report_error(&err);
        return -EIO;
    }
    dbus_message_unref(reply);
    return 0;
}

int pairing_failed;

namespace {

// Runs inside the main loop's dispatch when the daemon answers the pairing
// request. A pairing that failed will never be released by the daemon.
void on_pairing_answer(DBusPendingCall* pending, void* data)
{
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    DBusError err;

    (void)data;
    dbus_error_init(&err);
    if (dbus_set_error_from_message(&err, reply)) {
        report_error(&err);
        pairing_failed = 1;
    }
    dbus_message_unref(reply);
}

}  // namespace

int request_pairing(DBusConnection* conn, const char* adapter_path, const char* device,
                    const char* agent_path, const char* capability)
{
    DBusMessage* msg;
    DBusPendingCall* pending = NULL;
    dbus_bool_t queued;

    msg = new_daemon_call(adapter_path, "org.pelix.Adapter", "CreatePairedDevice", DBUS_TYPE_STRING, &device,
                          DBUS_TYPE_OBJECT_PATH, &agent_path, DBUS_TYPE_STRING, &capability, DBUS_TYPE_INVALID);
    if (!msg)
        return -ENOMEM;

    // The daemon answers once the pairing is over, which may take the user
    // any time: no timeout of our own turns the wait into a failure.
    // A connection already lost queues the request but gives no pending
    // call: the main loop then meets the loss as it would have anyway.
    queued = dbus_connection_send_with_reply(conn, msg, &pending, DBUS_TIMEOUT_INFINITE);
    dbus_message_unref(msg);
    if (queued && pending && !dbus_pending_call_set_notify(pending, on_pairing_answer, NULL, NULL))
        queued = FALSE;
    if (pending)
        dbus_pending_call_unref(pending);
    if (!queued) {
        fprintf(stderr, "Not enough memory for message send\n");
        return -ENOMEM;
    }
    return 0;
}

int unregister_agent(DBusConnection* conn, const char* adapter_path, const char* agent_path)
{
    DBusMessage* msg;
    DBusMessage* reply;
    DBusError err;

    msg = new_daemon_call(adapter_path, "org.pelix.Adapter", "UnregisterAgent",
                          DBUS_TYPE_OBJECT_PATH, &agent_path, DBUS_TYPE_INVALID);
    if (!msg)
        return -ENOMEM;

    reply = call_and_wait(conn, msg, &err);
    if (!reply) {
        fprintf(stderr, "Can't unregister agent\n");
        report_error(&err);
        return -EIO;
    }
    dbus_message_unref(reply);
    dbus_connection_flush(conn);
    // Without the memory to take it off, the object stays on a connection
    // that ends with the process a moment later.
    (void)dbus_connection_unregister_object_path(conn, agent_path);
    return 0;
}
