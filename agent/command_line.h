#ifndef TAVRIN_AGENT_COMMAND_LINE_H
#define TAVRIN_AGENT_COMMAND_LINE_H

// What the command line asks for. The texts that are not owned point into
// argv or at literals.
struct agent_options {
    const char* adapter;     // adapter name for FindAdapter, or none for the default adapter
    const char* capability;
    char* agent_path;        // owned
    char* device;            // owned; none registers the agent instead of pairing
};

void print_usage(void);

// Fills the options and the agent state (passkey, delay, reject). Returns a
// negative value when the program must fail, 0 when it is done (help shown)
// and 1 when it goes on.
int parse_argv(int argc, char* argv[], struct agent_options* options);

void free_options(struct agent_options* options);

#endif
