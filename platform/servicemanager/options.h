#ifndef TAVRIN_SERVICEMANAGER_OPTIONS_H
#define TAVRIN_SERVICEMANAGER_OPTIONS_H

#include "service_table.h"

namespace servicemanager {

enum class ParseResult { Error, Done, GoOn };

// Fills the table from the command line, in the order of the options.
// Error: a message is on stderr; Done: the help text was written.
ParseResult parseOptions(int argc, char** argv, ServiceTable* table);

}  // namespace servicemanager

#endif
