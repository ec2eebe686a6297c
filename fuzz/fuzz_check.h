#pragma once
// A broken promise of a reader (a round trip that gives something else) ends the run like a crash.
#include <cstdio>
#include <cstdlib>

#define BRUL_FUZZ_CHECK(condition)                                                      \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: round trip broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)
