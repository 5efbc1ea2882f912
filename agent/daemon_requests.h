#ifndef TAVRIN_AGENT_DAEMON_REQUESTS_H
#define TAVRIN_AGENT_DAEMON_REQUESTS_H

#include <dbus/dbus.h>

// The requests the agent sends to the Bluetooth daemon. Each reports its own
// failure on standard error and returns a negative value.

// DefaultAdapter, or FindAdapter when an adapter name is given; *adapter_path
// receives an owned copy of the answer and is left untouched on failure.
int find_adapter(DBusConnection* conn, const char* adapter_name, char** adapter_path);

int register_agent(DBusConnection* conn, const char* adapter_path,
                   const char* agent_path, const char* capability);

// The daemon answered the pairing request with an error.
extern int pairing_failed;

// Queues CreatePairedDevice without waiting for the pairing's outcome; an
// error answer, read in the main loop, is printed and sets pairing_failed.
int request_pairing(DBusConnection* conn, const char* adapter_path, const char* device,
                    const char* agent_path, const char* capability);

// UnregisterAgent, then the agent object leaves the connection.
int unregister_agent(DBusConnection* conn, const char* adapter_path, const char* agent_path);

#endif
