#ifndef TAVRIN_SERVICE_OPTIONS_H
#define TAVRIN_SERVICE_OPTIONS_H

#include "service_run.h"

// Reads the options: every one of them asks for the usage text. Leaves the
// cursor on the first argument that option parsing leaves.
void parseOptions(ServiceRun* run);

#endif
