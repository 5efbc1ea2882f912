/*
 * Renders a libdbus message's arguments as space-separated "type:value" words for the daemon's
 * log, copies basic-typed arguments from one message onto another, and splits a dotted method name
 * into interface and member. describe_answer prefixes describe_args' text with "return" or "error
 * <name>". Containers and Unix file descriptors are never read as values: describing them prints a
 * placeholder, and copying them fails.
 */
#include "message_text.h"

namespace pelixd {

namespace {

// libdbus's own error texts end in a line feed; the log keeps one event a line.
std::string one_line(const char* text)
{
    std::string out;

    for (const char* c = text; *c; ++c)
        out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return out;
}

std::string describe_value(DBusMessageIter* it)
{
    int type = dbus_message_iter_get_arg_type(it);
    // The type code is itself a signature character such as 's' or 'u', so it serves directly as
    // the word's prefix.
    std::string word(1, static_cast<char>(type));
    DBusBasicValue value;

    // These can't be read as one basic value, so they log as, e.g., "a:..." without descending
    // into them.
    if (!dbus_type_is_basic(type) || type == DBUS_TYPE_UNIX_FD)
        return word + ":...";
    dbus_message_iter_get_basic(it, &value);
    switch (type) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE:
        return word + ":" + one_line(value.str);
    case DBUS_TYPE_BOOLEAN:
        return word + (value.bool_val ? ":true" : ":false");
    case DBUS_TYPE_BYTE:
        // The byte is promoted to int by to_string, so it prints as a number, e.g. "y:65", not as
        // a character.
        return word + ":" + std::to_string(value.byt);
    case DBUS_TYPE_INT16:
        return word + ":" + std::to_string(value.i16);
    case DBUS_TYPE_UINT16:
        return word + ":" + std::to_string(value.u16);
    case DBUS_TYPE_INT32:
        return word + ":" + std::to_string(value.i32);
    case DBUS_TYPE_UINT32:
        return word + ":" + std::to_string(value.u32);
    case DBUS_TYPE_INT64:
        return word + ":" + std::to_string(value.i64);
    case DBUS_TYPE_UINT64:
        return word + ":" + std::to_string(value.u64);
    // Double is the only basic type left at this point, so the dbl member is the right one to
    // read.
    default:
        return word + ":" + std::to_string(value.dbl);
    }
}

}  // namespace

std::string describe_args(DBusMessage* msg)
{
    DBusMessageIter it;
    std::string text;

    // No arguments gives an empty string, which describe_answer then leaves off, e.g. a bare
    // "return".
    if (!dbus_message_iter_init(msg, &it))
        return text;
    do {
        if (!text.empty())
            text += ' ';
        text += describe_value(&it);
    } while (dbus_message_iter_next(&it));
    return text;
}

std::string describe_answer(DBusMessage* answer)
{
    std::string args = describe_args(answer);
    std::string text;

    if (dbus_message_get_type(answer) == DBUS_MESSAGE_TYPE_ERROR)
        text = std::string("error ") + dbus_message_get_error_name(answer);
    else
        text = "return";
    return args.empty() ? text : text + " " + args;
}

bool copy_args(DBusMessage* from, int first, DBusMessage* to)
{
    DBusMessageIter in;
    DBusMessageIter out;
    DBusBasicValue value;

    // Having no arguments, or fewer than `first`, counts as success and appends nothing.
    if (!dbus_message_iter_init(from, &in))
        return true;
    for (int i = 0; i < first; ++i) {
        if (!dbus_message_iter_next(&in))
            return true;
    }
    dbus_message_iter_init_append(to, &out);
    do {
        int type = dbus_message_iter_get_arg_type(&in);
        // Arguments appended before a non-basic one stay in `to` when this returns false.
        if (!dbus_type_is_basic(type) || type == DBUS_TYPE_UNIX_FD)
            return false;
        dbus_message_iter_get_basic(&in, &value);
        if (!dbus_message_iter_append_basic(&out, type, &value))
            return false;
    } while (dbus_message_iter_next(&in));
    return true;
}

void split_member(const std::string& name, const char* default_interface,
                  std::string* interface, std::string* member)
{
    // rfind keeps all but the last dot in the interface: "org.pelix.Agent.Cancel" gives
    // "org.pelix.Agent" and "Cancel".
    std::string::size_type dot = name.rfind('.');

    if (dot == std::string::npos) {
        *interface = default_interface;
        *member = name;
    } else {
        *interface = name.substr(0, dot);
        *member = name.substr(dot + 1);
    }
}

}  // namespace pelixd
