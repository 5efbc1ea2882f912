/*
 * Checks that a text output keeping its text in a string prints signed and unsigned integers of
 * each width in decimal, endl as a newline and a String8 as its characters.
 */
#include "string_text_output.h"

#include <utils/String8.h>

#include <gtest/gtest.h>

#include <climits>

using android::endl;
using android::String8;

namespace {

TEST(TextOutput, TextAndDecimalNumbers)
{
    StringTextOutput out;
    out << "n=" << -5 << ' ' << 7u << ' ' << -3L << ' ' << 4UL << ' ' << LLONG_MIN << ' '
        << ULLONG_MAX << endl
        << String8("tail");
    EXPECT_EQ(out.text(), "n=-5 7 -3 4 -9223372036854775808 18446744073709551615\ntail");
}

}  // namespace
