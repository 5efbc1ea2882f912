#include "agent.h"

#include "daemon_watch.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

char* passkey;
int delay;
int reject;
volatile sig_atomic_t agent_released;
volatile sig_atomic_t signal_received;

namespace {

const char agent_interface[] = "org.pelix.Agent";

// Short of memory for a reply, its value or its place in the outgoing
// queue, the agent answers need-memory rather than with an error: libdbus
// keeps the call and offers it again, and the daemon gets the answer it
// asked for, where an error (which needs memory too) would fail a pairing
// that a moment later goes through. A reply that could not be queued comes
// back with its call, so the method's line and wait come again.
DBusHandlerResult send_reply(DBusConnection* conn, DBusMessage* reply)
{
    if (!dbus_connection_send(conn, reply, NULL)) {
        fprintf(stderr, "Not enough memory for message send\n");
        dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    }
    dbus_connection_flush(conn);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusHandlerResult send_error(DBusConnection* conn, DBusMessage* msg, const char* name, const char* text)
{
    DBusMessage* error = dbus_message_new_error(msg, name, text);

    // Declining instead would hand the caller an unknown-method error, which
    // reads as a broken agent rather than a refusal: let libdbus retry.
    if (!error)
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    return send_reply(conn, error);
}

// The reply with its value (of D-Bus type `type`, none for
// DBUS_TYPE_INVALID), made whole before the method prints or waits, so that
// a call offered again for want of memory is not announced twice.
DBusMessage* new_reply_with(DBusMessage* msg, int type, const void* value)
{
    DBusMessage* reply = dbus_message_new_method_return(msg);

    if (reply && type != DBUS_TYPE_INVALID &&
        !dbus_message_append_args(reply, type, value, DBUS_TYPE_INVALID)) {
        dbus_message_unref(reply);
        reply = NULL;
    }
    if (!reply)
        fprintf(stderr, "Can't create reply message\n");
    return reply;
}

DBusMessage* new_reply(DBusMessage* msg)
{
    return new_reply_with(msg, DBUS_TYPE_INVALID, NULL);
}

// What the four request methods share once their arguments are read: the
// rejection when every request is refused, else the reply to send. Without
// a reply to send, *result says how the call was handled.
DBusMessage* begin_answer(DBusConnection* conn, DBusMessage* msg, int type, const void* value,
                          DBusHandlerResult* result)
{
    DBusMessage* reply;

    if (reject) {
        *result = send_error(conn, msg, "org.pelix.Error.Rejected", "");
        return NULL;
    }
    reply = new_reply_with(msg, type, value);
    if (!reply)
        *result = DBUS_HANDLER_RESULT_NEED_MEMORY;
    return reply;
}

DBusHandlerResult send_empty_reply(DBusConnection* conn, DBusMessage* msg)
{
    DBusMessage* reply = new_reply(msg);

    if (!reply)
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    return send_reply(conn, reply);
}

// A negative count from the command line is announced as given but taken as
// no wait at all: cast to the unsigned count sleep takes, it would hold the
// answer for many years.
void wait_before_answer(void)
{
    if (delay == 0)
        return;
    printf("Waiting for %d seconds\n", delay);
    if (delay < 0)
        return;
    // sleep ends early on any handled signal, so a SIGINT or SIGTERM cuts
    // the wait short and the answer still goes out.
    sleep((unsigned int)delay);
}

// strtoul where long is 32 bits wide, as on the phone, on every platform:
// a number beyond 32 bits, with or without a minus, gives the largest value,
// and a minus negates within 32 bits. Where long is wider, a plain cap would
// turn "-5" into the largest value and a minus on a 64-bit number into a
// small one.
dbus_uint32_t passkey_number(const char* text)
{
    const char* sign = text + strspn(text, " \t\n\v\f\r");
    bool negative = *sign == '-';
    unsigned long value;
    unsigned long magnitude;

    errno = 0;
    value = strtoul(text, NULL, 10);
    magnitude = negative ? 0 - value : value;
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    return negative ? 0 - (dbus_uint32_t)magnitude : (dbus_uint32_t)magnitude;
}

DBusHandlerResult request_pincode(DBusConnection* conn, DBusMessage* msg)
{
    const char* device;
    DBusMessage* reply;
    DBusHandlerResult result;

    if (!passkey)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (!dbus_message_get_args(msg, NULL, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Invalid arguments for RequestPinCode method");
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    reply = begin_answer(conn, msg, DBUS_TYPE_STRING, &passkey, &result);
    if (!reply)
        return result;
    printf("Pincode request for device %s\n", device);
    wait_before_answer();
    return send_reply(conn, reply);
}

DBusHandlerResult request_passkey(DBusConnection* conn, DBusMessage* msg)
{
    const char* device;
    DBusMessage* reply;
    DBusHandlerResult result;
    dbus_uint32_t number;

    if (!passkey)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (!dbus_message_get_args(msg, NULL, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Invalid arguments for RequestPasskey method");
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    number = passkey_number(passkey);
    reply = begin_answer(conn, msg, DBUS_TYPE_UINT32, &number, &result);
    if (!reply)
        return result;
    printf("Passkey request for device %s\n", device);
    wait_before_answer();
    return send_reply(conn, reply);
}

// Malformed calls are reported with RequestPasskey's message text.
DBusHandlerResult request_confirmation(DBusConnection* conn, DBusMessage* msg)
{
    const char* device;
    dbus_uint32_t number;
    DBusMessage* reply;
    DBusHandlerResult result;

    if (!dbus_message_get_args(msg, NULL, DBUS_TYPE_OBJECT_PATH, &device,
                               DBUS_TYPE_UINT32, &number, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Invalid arguments for RequestPasskey method");
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    reply = begin_answer(conn, msg, DBUS_TYPE_INVALID, NULL, &result);
    if (!reply)
        return result;
    printf("Confirmation request of %u for device %s\n", number, device);
    wait_before_answer();
    return send_reply(conn, reply);
}

DBusHandlerResult authorize(DBusConnection* conn, DBusMessage* msg)
{
    const char* device;
    const char* uuid;
    DBusMessage* reply;
    DBusHandlerResult result;

    if (!dbus_message_get_args(msg, NULL, DBUS_TYPE_OBJECT_PATH, &device,
                               DBUS_TYPE_STRING, &uuid, DBUS_TYPE_INVALID)) {
        fprintf(stderr, "Invalid arguments for Authorize method");
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    reply = begin_answer(conn, msg, DBUS_TYPE_INVALID, NULL, &result);
    if (!reply)
        return result;
    printf("Authorizing request for %s\n", device);
    return send_reply(conn, reply);
}

DBusHandlerResult cancel(DBusConnection* conn, DBusMessage* msg)
{
    puts("Request canceled");
    return send_empty_reply(conn, msg);
}

// After a termination signal the run is ending anyway, so the release is
// not announced; it is still answered.
DBusHandlerResult release(DBusConnection* conn, DBusMessage* msg)
{
    if (!signal_received)
        fprintf(stderr, "Agent has been released\n");
    agent_released = 1;
    return send_empty_reply(conn, msg);
}

// Any peer the bus lets through could otherwise read the PIN or end the
// agent; the refusal says nothing and changes nothing.
DBusHandlerResult deny_access(DBusConnection* conn, DBusMessage* msg)
{
    return send_error(conn, msg, DBUS_ERROR_ACCESS_DENIED, "Only the Bluetooth daemon may call the agent");
}

struct agent_method {
    const char* name;
    DBusHandlerResult (*answer)(DBusConnection* conn, DBusMessage* msg);
};

const struct agent_method agent_methods[] = {
    {"RequestPinCode", request_pincode},
    {"RequestPasskey", request_passkey},
    {"RequestConfirmation", request_confirmation},
    {"Authorize", authorize},
    {"Cancel", cancel},
    {"Release", release},
};

}  // namespace

DBusHandlerResult handle_agent_call(DBusConnection* conn, DBusMessage* msg, void* data)
{
    (void)data;
    for (const struct agent_method& method : agent_methods) {
        if (dbus_message_is_method_call(msg, agent_interface, method.name))
            return sent_by_daemon(msg) ? method.answer(conn, msg) : deny_access(conn, msg);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}
