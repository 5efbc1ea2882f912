/*
 * Turns the command line into a ServiceTable. getopt_long walks the options in order, and each one
 * adds one or more services through addService; the first failure ends parsing with a message on
 * stderr. Services get handles in the order given, because the table numbers them as they are
 * added. Help returns Done at once. A leftover non-option argument is an error.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using android::String16;

namespace servicemanager {

namespace {

constexpr long kMaxGenerated = 100000;

void writeHelp()
{
    std::printf(
        "Usage: servicemanager [OPTION]...\n"
        "Hosts the services named by the options, in their order, on the Unix socket\n"
        "ANDROID_BINDER_SOCKET (default /tmp/tavrin-binder.sock).\n"
        "  --service NAME=DESCRIPTOR  a service that answers every call with an empty reply\n"
        "  --echo NAME=DESCRIPTOR     a service that replies with the data it was sent\n"
        "  --code NAME=DESCRIPTOR     a service that replies with the transaction code (int32)\n"
        "  --no-descriptor NAME       a service whose descriptor query fails\n"
        "  --dead NAME                a service that is listed but gone when looked up\n"
        "  --generate N               N services generated.0 ... with descriptor tavrin.IGenerated\n"
        "  -h, --help                 this text\n");
}

// Converts both strings to UTF-16. A name already in the table is refused and reported, whether it
// came from this option or an earlier one.
bool addService(ServiceTable* table, const char* name, const char* descriptor, ServiceKind kind)
{
    if (table->add({String16(name), String16(descriptor), kind}))
        return true;
    std::fprintf(stderr, "servicemanager: service %s given twice\n", name);
    return false;
}

// NAME=DESCRIPTOR, split at the first "="; the descriptor may be empty.
bool addNamedService(ServiceTable* table, const char* arg, ServiceKind kind)
{
    const char* split = std::strchr(arg, '=');
    if (!split) {
        std::fprintf(stderr, "servicemanager: expected NAME=DESCRIPTOR, got %s\n", arg);
        return false;
    }
    // The name is the bytes before the first "=", copied into a temporary that lives until the
    // call returns. The descriptor is everything after it, so "a=b=c" gives name "a" and
    // descriptor "b=c".
    return addService(table, std::string(arg, split).c_str(), split + 1, kind);
}

bool addGenerated(ServiceTable* table, const char* arg)
{
    char* end = nullptr;
    errno = 0;
    long count = std::strtol(arg, &end, 10);
    // errno catches overflow, end == arg catches an argument with no digits, and *end catches
    // trailing text. So "12x" and "" are refused, while "0" adds nothing.
    if (errno || end == arg || *end || count < 0 || count > kMaxGenerated) {
        std::fprintf(stderr, "servicemanager: --generate takes 0 to %ld, got %s\n",
                     kMaxGenerated, arg);
        return false;
    }
    // Names run from generated.0 to generated.N-1. If an earlier option already took one of these
    // names, adding stops there and parsing fails.
    for (long i = 0; i < count; ++i)
        if (!addService(table, ("generated." + std::to_string(i)).c_str(), "tavrin.IGenerated",
                        ServiceKind::Plain))
            return false;
    return true;
}

}  // namespace

ParseResult parseOptions(int argc, char** argv, ServiceTable* table)
{
    // Codes start at 0x100 so the long-only options cannot collide with the 'h' that getopt_long
    // returns for the short option.
    enum { SERVICE = 0x100, ECHO, CODE, NO_DESCRIPTOR, DEAD, GENERATE };
    static const option kOptions[] = {
        {"service", required_argument, nullptr, SERVICE},
        {"echo", required_argument, nullptr, ECHO},
        {"code", required_argument, nullptr, CODE},
        {"no-descriptor", required_argument, nullptr, NO_DESCRIPTOR},
        {"dead", required_argument, nullptr, DEAD},
        {"generate", required_argument, nullptr, GENERATE},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "h", kOptions, nullptr)) != -1) {
        bool ok = true;
        switch (c) {
        case SERVICE:
            ok = addNamedService(table, optarg, ServiceKind::Plain);
            break;
        case ECHO:
            ok = addNamedService(table, optarg, ServiceKind::Echo);
            break;
        case CODE:
            ok = addNamedService(table, optarg, ServiceKind::Code);
            break;
        case NO_DESCRIPTOR:
            ok = addService(table, optarg, "", ServiceKind::NoDescriptor);
            break;
        case DEAD:
            ok = addService(table, optarg, "", ServiceKind::Dead);
            break;
        case GENERATE:
            ok = addGenerated(table, optarg);
            break;
        case 'h':
            writeHelp();
            return ParseResult::Done;
        // getopt_long returns '?' after printing its own message for an unknown option or a
        // missing argument.
        default:
            return ParseResult::Error;
        }
        if (!ok)
            return ParseResult::Error;
    }
    if (optind < argc) {
        std::fprintf(stderr, "servicemanager: unexpected argument %s\n", argv[optind]);
        return ParseResult::Error;
    }
    return ParseResult::GoOn;
}

}  // namespace servicemanager
