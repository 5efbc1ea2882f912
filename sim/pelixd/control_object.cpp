/*
 * Serves the control object through which tests drive the simulated daemon. CallAgent and
 * SignalAgent build a message for the registered agent in message_for_agent: the first string
 * argument names the member and the remaining basic arguments are copied over. A CallAgent is
 * answered later. The control call is held in a heap AgentCall until the agent replies, and that
 * reply then goes back as one string. FailNext and IgnoreNext store plans in the shared Daemon,
 * which answered_as_planned uses up on the next matching daemon call. ReleaseName gives up the bus
 * name.
 */
#include "daemon.h"
#include "message_text.h"

namespace pelixd {

namespace {

const char control_interface[] = "org.pelix.Control";

void answer_text(Daemon& daemon, DBusMessage* call, const std::string& text)
{
    MessagePtr reply(dbus_message_new_method_return(call));
    const char* value = text.c_str();

    dbus_message_append_args(reply.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID);
    send(daemon, std::move(reply));
}

void answer_error(Daemon& daemon, DBusMessage* call, const char* name, const char* text)
{
    send(daemon, MessagePtr(dbus_message_new_error(call, name, text)));
}

std::string with_args(const std::string& head, DBusMessage* msg)
{
    std::string args = describe_args(msg);

    // A message without arguments logs only the head, with no trailing space.
    return args.empty() ? head : head + " " + args;
}

// What a CallAgent waits for: the test's call, answered once the agent answers.
struct AgentCall {
    Daemon* daemon;
    MessagePtr control_call;
    std::string member;
};

void on_agent_answer(DBusPendingCall* pending, void* data)
{
    AgentCall& call = *static_cast<AgentCall*>(data);
    // The stolen reply is owned here and released by MessagePtr; an error reply is described as
    // text like any other.
    MessagePtr answer(dbus_pending_call_steal_reply(pending));
    std::string text = describe_answer(answer.get());

    log_line("answer " + call.member + " " + text);
    // The control call is always answered with a plain string, even when the agent answered with
    // an error.
    answer_text(*call.daemon, call.control_call.get(), text);
}

void forget_agent_call(void* data)
{
    // Serves as the pending call's data destructor, so the AgentCall and its hold on the control
    // call are freed when libdbus drops the notify data.
    delete static_cast<AgentCall*>(data);
}

// Builds a message for the agent from a control call: its first argument
// names the member, the rest are handed on unchanged.
MessagePtr message_for_agent(Daemon& daemon, DBusMessage* call, int type,
                             const char* default_interface, std::string* member)
{
    const char* name;
    std::string interface;

    // Without an agent there is no destination, so the control call fails at once with a NoAgent
    // error.
    if (daemon.agent_owner.empty()) {
        answer_error(daemon, call, "org.pelix.Error.NoAgent", "No agent registered");
        return nullptr;
    }
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        answer_error(daemon, call, DBUS_ERROR_INVALID_ARGS, "Expected a member name first");
        return nullptr;
    }
    // A name without an interface part takes default_interface: "Method" becomes
    // org.pelix.Agent.Method for a call, and org.freedesktop.DBus for a signal.
    split_member(name, default_interface, &interface, member);
    // libdbus aborts on names that are not valid; a test may well send one.
    if (!dbus_validate_interface(interface.c_str(), nullptr) ||
        !dbus_validate_member(member->c_str(), nullptr)) {
        answer_error(daemon, call, DBUS_ERROR_INVALID_ARGS, "Invalid member name");
        return nullptr;
    }
    MessagePtr msg;
    if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
        // The signal is addressed to the agent's unique name, so it reaches only the agent even
        // though any peer could listen.
        msg.reset(dbus_message_new_signal(DBUS_PATH_DBUS, interface.c_str(), member->c_str()));
        dbus_message_set_destination(msg.get(), daemon.agent_owner.c_str());
    } else {
        msg.reset(dbus_message_new_method_call(daemon.agent_owner.c_str(), daemon.agent_path.c_str(),
                                               interface.c_str(), member->c_str()));
    }
    // Copying starts at argument 1 because argument 0 was the member name.
    if (!copy_args(call, 1, msg.get())) {
        answer_error(daemon, call, DBUS_ERROR_INVALID_ARGS, "Only basic types can be passed on");
        return nullptr;
    }
    return msg;
}

void call_agent(Daemon& daemon, DBusMessage* call)
{
    std::string member;
    MessagePtr msg = message_for_agent(daemon, call, DBUS_MESSAGE_TYPE_METHOD_CALL,
                                       "org.pelix.Agent", &member);
    DBusPendingCall* pending = nullptr;

    if (!msg)
        return;
    log_line(with_args("call " + member, msg.get()));
    // If sending fails, or libdbus gives no pending call, the test gets a Disconnected error
    // instead of waiting.
    if (!dbus_connection_send_with_reply(daemon.conn, msg.get(), &pending, DBUS_TIMEOUT_USE_DEFAULT) ||
        !pending) {
        answer_error(daemon, call, DBUS_ERROR_DISCONNECTED, "Not connected");
        return;
    }
    // The control call is referenced so that it outlives this handler's dispatch until the agent's
    // reply arrives.
    auto* waiting = new AgentCall{&daemon, MessagePtr(dbus_message_ref(call)), member};
    dbus_pending_call_set_notify(pending, on_agent_answer, waiting, forget_agent_call);
    // Only this function's reference is dropped; the AgentCall is freed through forget_agent_call.
    dbus_pending_call_unref(pending);
}

void signal_agent(Daemon& daemon, DBusMessage* call)
{
    std::string member;
    MessagePtr msg = message_for_agent(daemon, call, DBUS_MESSAGE_TYPE_SIGNAL,
                                       DBUS_INTERFACE_DBUS, &member);

    if (!msg)
        return;
    log_line(with_args("signal " + member, msg.get()));
    // The signal goes first, then the empty return, so a test that sees the return knows the
    // signal was already flushed.
    send(daemon, std::move(msg));
    send(daemon, MessagePtr(dbus_message_new_method_return(call)));
}

// Leaving the bus the way a stopping daemon does: the name loses its owner.
void release_name(Daemon& daemon, DBusMessage* call)
{
    // The reply is sent before the name is released, so the test gets its answer while the daemon
    // still owns org.pelix.
    send(daemon, MessagePtr(dbus_message_new_method_return(call)));
    dbus_bus_release_name(daemon.conn, "org.pelix", nullptr);
    log_line("released org.pelix");
}

void fail_next(Daemon& daemon, DBusMessage* call)
{
    const char* method;
    const char* name;
    const char* text;

    // An error name that does not validate is refused here, since answered_as_planned later passes
    // it to dbus_message_new_error.
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &method, DBUS_TYPE_STRING, &name,
                               DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) ||
        !dbus_validate_error_name(name, nullptr)) {
        answer_error(daemon, call, DBUS_ERROR_INVALID_ARGS, "Expected method, error name, message");
        return;
    }
    // Only one plan is kept per method; a second FailNext for the same method replaces the first.
    daemon.failures[method] = Failure{name, text};
    send(daemon, MessagePtr(dbus_message_new_method_return(call)));
}

// A daemon that stalls: the method's next call is never answered.
void ignore_next(Daemon& daemon, DBusMessage* call)
{
    const char* method;

    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &method, DBUS_TYPE_INVALID)) {
        answer_error(daemon, call, DBUS_ERROR_INVALID_ARGS, "Expected a method name");
        return;
    }
    // The set holds a method once, so asking twice before a call still leaves only that one call
    // unanswered.
    daemon.ignored.insert(method);
    send(daemon, MessagePtr(dbus_message_new_method_return(call)));
}

}  // namespace

DBusHandlerResult handle_control_call(DBusConnection* conn, DBusMessage* msg, void* data)
{
    Daemon& daemon = *static_cast<Daemon*>(data);

    (void)conn;
    if (dbus_message_is_method_call(msg, control_interface, "CallAgent"))
        call_agent(daemon, msg);
    else if (dbus_message_is_method_call(msg, control_interface, "SignalAgent"))
        signal_agent(daemon, msg);
    else if (dbus_message_is_method_call(msg, control_interface, "ReleaseName"))
        release_name(daemon, msg);
    else if (dbus_message_is_method_call(msg, control_interface, "FailNext"))
        fail_next(daemon, msg);
    else if (dbus_message_is_method_call(msg, control_interface, "IgnoreNext"))
        ignore_next(daemon, msg);
    else
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace pelixd
