#pragma once
// A failed property check aborts with the line, so libFuzzer keeps the input and the
// corpus replay fails loudly.

#include <cstdio>
#include <cstdlib>

#define CSS_FUZZ_CHECK(aCond)                                                                      \
    do {                                                                                           \
        if (!(aCond)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #aCond);         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
