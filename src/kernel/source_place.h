#pragma once
// A place in the source code: made as a default argument, the place of the
// call that left it out (the caller's file, line and function); made in a
// member's initialisation, the constructor of the object that holds it.
// std::source_location's meaning, from the compiler builtins that GCC and
// the clang of the fuzz build both have.

#include <cstdint>

namespace kernel {

struct tSourcePlace {
  constexpr tSourcePlace(const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE(),
                         const char* function = __builtin_FUNCTION())
      : file(file), line(line), function(function) {}

  const char* file;
  uint32_t line;
  const char* function;
};

}  // namespace kernel
