# Fuzz targets: every fuzz/<reader>_fuzz.cpp becomes fuzz_<reader>.
#
# UNIT_FUZZ=ON (scripts/fuzz.sh, clang only): libFuzzer binaries, everything
# built with -fsanitize=fuzzer-no-link,address,undefined, and the program heap
# showing its blocks to AddressSanitizer.
# Otherwise, with the tests: the same files linked with a replay main, and one
# CTest test per target that replays its corpus folder fuzz/corpus/<reader>/.

option(UNIT_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(UNIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "UNIT_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g
                      # Tables computed at compile time take more steps than
                      # clang allows by default.
                      -fconstexpr-steps=100000000)
  add_link_options(-fsanitize=address,undefined)
  # A smaller program heap: a record that claims megabytes fails to get its
  # block at once instead of being read byte by byte, so the fuzzer keeps
  # its pace, and running out of memory is explored more often. A target
  # whose own work needs more defines kHeapRegionBytes (kernel/heap.h) for
  # its program alone; a larger region for all would cost the fast targets
  # a fifth of their pace, mostly in mapping the region anew whenever the
  # heap empties, between most inputs.
  add_compile_definitions(UNIT_HEAP_POISON=1 UNIT_HEAP_REGION_BYTES=0x100000u
                          UNIT_HEAP_REGION_PER_PROGRAM=1)
  # The allocator reads and writes chunk headers and free links inside the
  # memory the heap has poisoned; it is left uninstrumented, as a sanitizer's
  # own allocator is.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/kernel/heap_allocator.cpp
                              PROPERTIES COMPILE_OPTIONS -fno-sanitize=address)
endif()

# unit_fuzz_targets(LIBS targets...) builds every target against the libraries.
function(unit_fuzz_targets)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT UNIT_FUZZ AND NOT UNIT_TESTS)
    return()
  endif()
  file(GLOB targets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  set(libs)
  foreach(lib ${ARG_LIBS})
    unit_name(${lib} name)
    list(APPEND libs unit_${name})
  endforeach()
  if(NOT UNIT_FUZZ)
    # One replay main for every target: compiled once, not once per target.
    add_library(fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/support/replay_main.cpp)
    target_include_directories(fuzz_replay_main PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/support)
    target_link_libraries(fuzz_replay_main PRIVATE unit_kernel)
    unit_warnings(fuzz_replay_main)
    unit_test_code_options(fuzz_replay_main)
  endif()
  foreach(source ${targets})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" reader ${stem})
    if(UNIT_FUZZ)
      add_executable(fuzz_${reader} ${source})
      target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(fuzz_${reader} ${source} $<TARGET_OBJECTS:fuzz_replay_main>)
      set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${reader})
      add_test(NAME fuzz/${reader} COMMAND fuzz_${reader} ${corpus})
      set_tests_properties(fuzz/${reader} PROPERTIES LABELS fuzz TIMEOUT 120)
      unit_test_code_options(fuzz_${reader})
    endif()
    target_include_directories(fuzz_${reader} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/support)
    target_link_libraries(fuzz_${reader} PRIVATE ${libs})
    unit_warnings(fuzz_${reader})
  endforeach()
endfunction()
