#ifndef TAVRIN_SERVICE_DECIMAL_INT32_H
#define TAVRIN_SERVICE_DECIMAL_INT32_H

#include <cstdint>

// Reads decimal text as atoi does (leading blanks, a sign, the digits up to
// the first other character; 0 when there is no number), but a number beyond
// the int32 range gives the nearest end of that range.
int32_t decimalInt32(const char* text);

#endif
