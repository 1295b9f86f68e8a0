# Builds for finding faults rather than for shipping, each in a build folder of its own:
#   TARVESSA_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer over everything built;
#                      the unit and GUI tiers run on it (tools/test.sh asan).
#   TARVESSA_FUZZ      the libFuzzer targets in tests/fuzz (clang only); everything they link is
#                      built with the fuzzer's coverage and both sanitizers (tools/test.sh fuzz).
option(TARVESSA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARVESSA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(TARVESSA_SANITIZE OR TARVESSA_FUZZ)
  # Undefined behaviour ends the run like a memory fault does, so a test cannot pass over it;
  # frame pointers keep the reports' stacks whole.
  set(_sanitizers address,undefined)
  if(TARVESSA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "TARVESSA_FUZZ needs clang (CXX=clang++ CC=clang)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(-fsanitize=${_sanitizers} -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_sanitizers})
endif()
