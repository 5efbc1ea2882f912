#ifndef TAVRIN_SERVICE_COMMANDS_H
#define TAVRIN_SERVICE_COMMANDS_H

#include "service_run.h"

#include <binder/IServiceManager.h>

using android::IServiceManager;
using android::sp;

// Runs the command word at the cursor.
void dispatchCommand(const sp<IServiceManager>& sm, ServiceRun* run);

// Each starts with the cursor on its command word.
void listCommand(const sp<IServiceManager>& sm, ServiceRun* run);
void checkCommand(const sp<IServiceManager>& sm, ServiceRun* run);
void callCommand(const sp<IServiceManager>& sm, ServiceRun* run);

#endif
