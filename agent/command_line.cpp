/*
 * Reads the agent's command line into agent_options and the process-wide passkey, delay and reject
 * that the agent methods use. parse_argv sets the defaults, lets parse_options take the flags
 * through getopt_long, then has take_positionals read the passkey and optional device. Each step
 * returns a negative value to fail, 0 to stop after help, or 1 to go on. free_options releases the
 * strdup'd copies.
 */
#include "command_line.h"

#include "agent.h"

#include <dbus/dbus.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const struct option long_options[] = {
    {"adapter", required_argument, NULL, 'a'},
    {"path", required_argument, NULL, 'p'},
    {"capabilites", required_argument, NULL, 'c'},
    {"delay", required_argument, NULL, 'd'},
    {"reject", no_argument, NULL, 'r'},
    {"help", no_argument, NULL, 'h'},
    {NULL, 0, NULL, 0},
};

// libdbus aborts the whole process on an invalid object path, so a path
// that only starts with "/" is not enough.
bool valid_path(const char* path)
{
    return path[0] == '/' && dbus_validate_path(path, NULL);
}

// Texts that end up in a message must be valid UTF-8 for the same reason.
bool valid_text(const char* text, const char* what)
{
    if (dbus_validate_utf8(text, NULL))
        return true;
    fprintf(stderr, "Invalid %s\n", what);
    return false;
}

int parse_options(int argc, char* argv[], struct agent_options* options, const char** path)
{
    int opt;

    // The leading "+" makes getopt_long stop at the first non-option, so anything after the
    // passkey is left as a positional.
    while ((opt = getopt_long(argc, argv, "+a:p:c:d:rh", long_options, NULL)) != -1) {
        switch (opt) {
        case 'a':
            if (!valid_text(optarg, "adapter name"))
                return -EINVAL;
            options->adapter = optarg;
            break;
        case 'p':
            if (!valid_path(optarg)) {
                fprintf(stderr, "Invalid path\n");
                return -EINVAL;
            }
            *path = optarg;
            break;
        case 'c':
            if (!valid_text(optarg, "capability"))
                return -EINVAL;
            options->capability = optarg;
            break;
        case 'd':
            // atoi gives 0 for text that is not a number, which means no wait at all.
            delay = atoi(optarg);
            break;
        case 'r':
            reject = 1;
            break;
        case 'h':
            print_usage();
            // Returning 0 here skips the positionals, so help alone needs no passkey.
            return 0;
        default:
            return -EINVAL;
        }
    }
    return 1;
}

int take_positionals(int argc, char* argv[], struct agent_options* options)
{
    if (optind >= argc) {
        print_usage();
        return -EINVAL;
    }
    if (!valid_text(argv[optind], "passkey"))
        return -EINVAL;
    // Both texts are checked before anything is copied, so a bad device leaves nothing allocated.
    // Any positional past the device is ignored.
    if (optind + 1 < argc && !valid_text(argv[optind + 1], "device"))
        return -EINVAL;
    passkey = strdup(argv[optind]);
    if (optind + 1 < argc) {
        options->device = strdup(argv[optind + 1]);
        if (!options->device)
            return -ENOMEM;
    }
    return 1;
}

}  // namespace

void print_usage(void)
{
    printf("Bluetooth agent ver %s\n\n", "4.93");
    puts("Usage:\n"
         "\tagent [--adapter adapter-path] [--path agent-path] <passkey> [<device>]\n");
}

int parse_argv(int argc, char* argv[], struct agent_options* options)
{
    char default_path[128];
    const char* path = NULL;
    int r;

    // With pid 4321 this gives "/org/pelix/agent_4321", well within the buffer.
    snprintf(default_path, sizeof(default_path), "/org/pelix/agent_%d", getpid());
    options->capability = "DisplayYesNo";
    options->adapter = NULL;

    r = parse_options(argc, argv, options, &path);
    if (r <= 0)
        return r;
    r = take_positionals(argc, argv, options);
    if (r <= 0)
        return r;
    // The chosen path is copied because default_path lives only until this function returns.
    options->agent_path = strdup(path ? path : default_path);
    if (!options->agent_path)
        return -ENOMEM;
    return 1;
}

void free_options(struct agent_options* options)
{
    free(options->agent_path);
    free(options->device);
    free(passkey);
    // Cleared so that the agent methods see no passkey once it is freed.
    passkey = NULL;
}
