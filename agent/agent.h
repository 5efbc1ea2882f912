#ifndef TAVRIN_AGENT_AGENT_H
#define TAVRIN_AGENT_AGENT_H

#include <dbus/dbus.h>
#include <signal.h>

// Process-wide agent state: filled from the command line before the agent
// object is exported, read by the object's methods and the main loop.
extern char* passkey;
extern int delay;
extern int reject;
extern volatile sig_atomic_t agent_released;
extern volatile sig_atomic_t signal_received;

// Message function of the agent object ("org.pelix.Agent").
DBusHandlerResult handle_agent_call(DBusConnection* conn, DBusMessage* msg, void* data);

#endif
