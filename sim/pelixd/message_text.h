#ifndef TAVRIN_SIM_PELIXD_MESSAGE_TEXT_H
#define TAVRIN_SIM_PELIXD_MESSAGE_TEXT_H

#include <dbus/dbus.h>

#include <string>

namespace pelixd {

// Arguments as "type:value" words, e.g. "o:/org/pelix/hci0/dev_1 u:42".
std::string describe_args(DBusMessage* msg);

// An answer as "return <args>" or "error <name> <args>".
std::string describe_answer(DBusMessage* answer);

// Copies the arguments of `from`, starting with argument number `first`,
// onto the end of `to`. Only basic types travel; false otherwise.
bool copy_args(DBusMessage* from, int first, DBusMessage* to);

// "Iface.Member" splits at the last dot; a bare member gets the default interface.
void split_member(const std::string& name, const char* default_interface,
                  std::string* interface, std::string* member);

}  // namespace pelixd

#endif
