# Helpers that keep one library per folder, its tests and its benchmarks in
# the same shape. Sources are globbed so that adding a file needs no edit here.

function(unit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  # The fuzz build is clang's: its own warnings are shown there, not fatal.
  if(UNIT_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# "ui/controls" -> "ui_controls"
function(unit_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# unit_library(<folder> [SUBFOLDERS names...] [DEPS targets...]) builds
# src/<folder>/*.cpp, and the tables our tools write into
# src/<folder>/generated/, into the static library unit_<name>. A subsystem
# whose parts call each other both ways (the chart kernel and its glue) names
# them as SUBFOLDERS: their sources and generated tables join the same
# library. A folder without sources yet gives an interface target, so that
# later folders can already name it.
function(unit_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBFOLDERS" ${ARGN})
  unit_name(${folder} name)
  set(globs ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
            ${PROJECT_SOURCE_DIR}/src/${folder}/generated/*.cpp)
  foreach(sub ${ARG_SUBFOLDERS})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/src/${folder}/${sub}/*.cpp
                      ${PROJECT_SOURCE_DIR}/src/${folder}/${sub}/generated/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET unit_${dep})
      list(APPEND deps unit_${dep})
    else()
      unit_name(${dep} depname)
      if(TARGET unit_${depname})
        list(APPEND deps unit_${depname})
      else()
        list(APPEND deps ${dep})
      endif()
    endif()
  endforeach()
  if(sources)
    add_library(unit_${name} STATIC ${sources})
    target_include_directories(unit_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(unit_${name} PUBLIC ${deps})
    unit_warnings(unit_${name})
  else()
    add_library(unit_${name} INTERFACE)
    target_include_directories(unit_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(unit_${name} INTERFACE ${deps})
  endif()
endfunction()

# The compile definitions and options a target takes from everything it
# links, as a short key: targets with the same key compile alike.
function(unit_usage_key target out)
  set(seen)
  set(usage)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue dep)
    if(NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(real ${dep} ALIASED_TARGET)
    if(real)
      set(dep ${real})
    endif()
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(values ${dep} ${property})
      if(values)
        list(APPEND usage ${values})
      endif()
    endforeach()
    get_target_property(links ${dep} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES usage)
  list(SORT usage)
  string(MD5 key "${usage}")
  string(SUBSTRING ${key} 0 8 key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# unit_tests(<folder>) builds tests/<folder>/*.cpp into test_<name>, linked
# with the folder's library, and registers every test case with the CTest
# label <folder>. tests/<folder>/support/*.cpp is test-only support code.
set(UNIT_TEST_SHARDS 4 CACHE STRING "CTest shards per test binary")
# CTest slots a test takes. The test command gives CTest this many slots per
# core: a test that keeps a core busy takes them all, while a shard of
# whole-unit screen tests, which mostly waits on the unit's timers, takes one,
# so that several share a core.
set(UNIT_TEST_SLOTS 4 CACHE STRING "CTest slots per core")
# Test files compiled sixteen to a unit share one parse of GoogleTest's headers
# and of ours.
option(UNIT_TEST_UNITY "Build each folder's tests as unity batches" ON)
set(UNIT_TEST_UNITY_BATCH 16 CACHE STRING "Test files per unity batch")

# ISOLATED: one process per test case, for folders whose tests start host
# threads that may outlive a test case (SDL, serial readers), since a test case
# turns the system lock on and off around itself.
#
# WAITING: the tests mostly wait (whole-unit screen tests); they run in more
# shards, one slot each.
function(unit_tests folder)
  cmake_parse_arguments(ARG "ISOLATED;WAITING" "" "" ${ARGN})
  unit_name(${folder} name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  # The lock-order listener reads the kernel's record; the platform lies
  # below the kernel and has no mutexes of it.
  if(folder STREQUAL "platform")
    list(FILTER support EXCLUDE REGEX "lock_order_listener\\.cpp$")
  endif()
  # Serial devices are named in the host layer, above the kernel.
  if(folder STREQUAL "platform" OR folder STREQUAL "kernel")
    list(FILTER support EXCLUDE REGEX "machine_serial_lines_off\\.cpp$")
  endif()
  add_executable(test_${name} ${sources} ${support})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE unit_${name} GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest's headers are most of every test file's compile time. Test
  # binaries built with the same definitions and options share one
  # precompiled header: a header built for other flags would be refused.
  unit_usage_key(unit_${name} pch_key)
  get_property(pch_owner GLOBAL PROPERTY UNIT_TEST_PCH_${pch_key})
  if(pch_owner)
    target_precompile_headers(test_${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string>
                              <vector> <map> <memory> <functional> <algorithm> <cstdint>
                              <cstring>)
    set_property(GLOBAL PROPERTY UNIT_TEST_PCH_${pch_key} test_${name})
  endif()
  target_compile_definitions(test_${name} PRIVATE
    UNIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" UNIT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  unit_warnings(test_${name})
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD ${UNIT_TEST_UNITY} UNITY_BUILD_BATCH_SIZE ${UNIT_TEST_UNITY_BATCH})
  unit_test_code_options(test_${name})
  if(ARG_ISOLATED)
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${folder} TIMEOUT 300 PROCESSORS ${UNIT_TEST_SLOTS}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    return()
  endif()
  # A few shards per binary: one process per test case costs a sanitizer
  # start-up each, which dominates on a small machine; one process per binary
  # leaves cores idle on a large one.
  set(shards ${UNIT_TEST_SHARDS})
  set(slots ${UNIT_TEST_SLOTS})
  if(ARG_WAITING)
    math(EXPR shards "${UNIT_TEST_SHARDS} * ${UNIT_TEST_SLOTS}")
    set(slots 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    # A shard that skipped a test case, and failed none, is reported as
    # skipped, not passed.
    add_test(NAME ${name}/${i}
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/run_shard.sh $<TARGET_FILE:test_${name}> --gtest_brief=1
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name}/${i} PROPERTIES
      LABELS ${folder} TIMEOUT 600 SKIP_RETURN_CODE 77 PROCESSORS ${slots}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Code that only drives the code under test (benchmarks, which the sanitizer
# build only compiles, their figures coming from scripts/bench.sh's optimised
# build; the test fixtures' writers; the fuzz harnesses when they replay a
# corpus) needs, like test code, neither optimising nor its own
# undefined-behaviour checks in the sanitizer build, and is held to the same
# warnings.
function(unit_test_code_options target)
  # GCC 12 at -O2 sees bounds broken inside libstdc++'s string concatenation
  # and small vector inserts (false positives GCC 13 no longer reports); test
  # code builds strings with + and byte strings with insert everywhere, so
  # its optimised builds would not compile.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread -Wno-restrict)
  endif()
  # Test code is mostly assertion macros: optimising it costs build time and
  # buys nothing. Its undefined-behaviour checks cost a third of its compile
  # time and would check only the test's own arithmetic: the code under test
  # keeps them, and AddressSanitizer stays on for both.
  if(UNIT_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
endfunction()

# unit_benchmarks(<folder>) builds bench/<folder>/*.cpp into bench_<name>.
# Benchmarks are built with everything else but never run by the tests.
function(unit_benchmarks folder)
  unit_name(${folder} name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE unit_${name} benchmark::benchmark benchmark::benchmark_main)
  unit_warnings(bench_${name})
  unit_test_code_options(bench_${name})
  # Benchmarks are only compiled by the test build: one parse of the headers
  # they share.
  set_target_properties(bench_${name} PROPERTIES UNITY_BUILD ${UNIT_TEST_UNITY}
                                                 UNITY_BUILD_BATCH_SIZE ${UNIT_TEST_UNITY_BATCH})
endfunction()

# Every test not given its slots otherwise keeps a core busy.
function(unit_default_test_slots)
  get_property(tests DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} PROCESSORS slots)
    if(NOT slots)
      set_tests_properties(${test} PROPERTIES PROCESSORS ${UNIT_TEST_SLOTS})
    endif()
  endforeach()
endfunction()
