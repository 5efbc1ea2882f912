// Preloaded into the agent by the tests: the agent exits right after it
// takes its object off the connection, so nothing on the bus can ask it
// afterwards. The probe records whether the object was in the connection's
// tree just before and just after the agent removed it.
#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool exported(DBusConnection* conn, const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    std::string child = path.substr(slash + 1);
    char** children = nullptr;
    bool found = false;

    if (!dbus_connection_list_registered(conn, parent.c_str(), &children))
        return false;
    for (char** name = children; *name; ++name)
        found = found || child == *name;
    dbus_free_string_array(children);
    return found;
}

}  // namespace

extern "C" dbus_bool_t dbus_connection_unregister_object_path(DBusConnection* conn, const char* path)
{
    using Unregister = dbus_bool_t (*)(DBusConnection*, const char*);
    static Unregister real =
        reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "dbus_connection_unregister_object_path"));
    bool before = exported(conn, path);
    dbus_bool_t done = real(conn, path);
    bool after = exported(conn, path);

    if (const char* record = std::getenv("AGENT_PATH_PROBE")) {
        if (FILE* out = std::fopen(record, "a")) {
            std::fprintf(out, "%s exported before %s, after %s\n", path, before ? "yes" : "no",
                         after ? "yes" : "no");
            std::fclose(out);
        }
    }
    return done;
}
