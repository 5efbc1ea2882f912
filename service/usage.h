/*
 * Declares the usage writer and only forward-declares TextOutput, so code that includes this needs
 * no binder headers.
 */
#ifndef TAVRIN_SERVICE_USAGE_H
#define TAVRIN_SERVICE_USAGE_H

namespace android {
class TextOutput;
}

void writeUsage(android::TextOutput& to);

#endif
