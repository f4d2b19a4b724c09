#pragma once
// A property check of the fuzz targets. A failed check aborts with its line, so libFuzzer
// keeps the input and the corpus replay in the tests fails loudly.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(aCondition)                                                                     \
    do {                                                                                           \
        if (!(aCondition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #aCondition);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
