#include "decimal_int32.h"

#include <cstdlib>

// This is atoi where long is 32 bits wide, as on the phone. Where long is
// wider, atoi keeps only the low 32 bits of a larger number, so "4294967297"
// went out as 1 and "2147483648" as the most negative value; beyond the range
// of long, atoi is not defined at all.
int32_t decimalInt32(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
