/*
 * Writes the service tool's usage text to the given stream. It gives one synopsis line for each
 * command form and then says what the i32 and s16 argument kinds put into the send parcel.
 */
#include "usage.h"

#include <binder/TextOutput.h>

using android::endl;

void writeUsage(android::TextOutput& to)
{
    to << "Usage: service [-h|-?]" << endl
       << "       service list" << endl
       << "       service check SERVICE" << endl
       << "       service call SERVICE CODE [i32 INT | s16 STR] ..." << endl
       << "Options:" << endl
       << "   i32: Write the integer INT into the send parcel." << endl
       << "   s16: Write the UTF-16 string STR into the send parcel." << endl;
}
