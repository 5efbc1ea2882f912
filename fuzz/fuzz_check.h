#ifndef TAVRIN_FUZZ_FUZZ_CHECK_H
#define TAVRIN_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// A property the code must keep on every input. Its failure aborts, which
// libFuzzer takes for a crash and keeps the input of, like any other.
#define FUZZ_CHECK(condition)                                                               \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__,       \
                         #condition);                                                       \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

#endif
