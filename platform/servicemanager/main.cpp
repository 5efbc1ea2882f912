#include "options.h"
#include "server.h"

#include "BinderWire.h"

#include <cstdio>

// The stand-in service manager: hosts the services named on its command line
// on a Unix socket and says so on its first line of output, which is the
// moment clients may connect.
int main(int argc, char** argv)
{
    servicemanager::ServiceTable table;
    switch (servicemanager::parseOptions(argc, argv, &table)) {
    case servicemanager::ParseResult::Error:
        return 2;
    case servicemanager::ParseResult::Done:
        return 0;
    case servicemanager::ParseResult::GoOn:
        break;
    }
    std::string path = android::binderSocketPath();
    servicemanager::Server server(table);
    if (!server.listen(path))
        return 1;
    std::printf("servicemanager: listening on %s with %zu services\n", path.c_str(), table.size());
    std::fflush(stdout);
    server.run();
    return 0;
}
