# Shared build settings and small helpers for every folder of the tree.

function(tb_add_folder folder)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
  endif()
endfunction()

# Warnings are errors for our own code; third-party headers come in as SYSTEM includes.
add_library(tb_warnings INTERFACE)
target_compile_options(tb_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough -Werror)
# GCC 12 at -O3 reports -Wrestrict on plain std::string concatenation inside libstdc++ (a known
# false positive that no code change of ours can silence); it is off for that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tb_warnings INTERFACE -Wno-restrict)
endif()

add_library(tb_sanitize INTERFACE)
if(TB_SANITIZE)
  target_compile_options(tb_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tb_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# tb_library(name [INTERFACE] DEPS ...): a library from every .cpp in the calling folder.
# Sources are globbed so that adding a file never needs an edit here.
function(tb_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_INTERFACE OR NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS} tb_sanitize)
    target_link_libraries(${name} PRIVATE tb_warnings)
  endif()
endfunction()

# tb_gtest(name DEPS ... [LABELS ...]): one GoogleTest executable from every .cpp in the
# calling folder, registered with CTest test by test.
find_package(GTest QUIET)
function(tb_gtest name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
    tb_warnings tb_sanitize)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS};unit"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# tb_benchmark(name DEPS ...): one Google Benchmark executable from every .cpp in the calling
# folder. Benchmarks are run by hand (see the README), never by CTest.
function(tb_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark tb_warnings)
endfunction()

# tb_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target, registered with CTest under the
# label "fuzz" to run TB_FUZZ_RUNS inputs from a fixed seed (at most TB_FUZZ_SECONDS), so a
# suite run explores the same inputs on every machine and passes or fails the same way; longer
# exploring runs are made by hand with another -seed and more -runs. Inputs kept in the target's
# source folder under corpus/ (faults found earlier) are run first, every time.
set(TB_FUZZ_SECONDS 60 CACHE STRING "Longest time each fuzz target runs under CTest")
set(TB_FUZZ_RUNS 20000 CACHE STRING "How many inputs each fuzz target tries under CTest")
if(TB_FUZZ AND NOT TARGET tb_fuzzers)
  # Builds every fuzz target and only what they need (scripts/test builds just this).
  add_custom_target(tb_fuzzers)
endif()
function(tb_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(tb_fuzzers ${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tb_warnings tb_sanitize)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(kept "")
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    set(kept ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  endif()
  # New inputs go to the first folder (in the build tree); the kept ones are only read.
  add_test(NAME ${name} COMMAND ${name} -seed=1 -runs=${TB_FUZZ_RUNS} -max_total_time=${TB_FUZZ_SECONDS} -timeout=10
    -rss_limit_mb=4096 ${corpus} ${kept})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
