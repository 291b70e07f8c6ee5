# cmake -DTEST_BINARY=... -DFILTER=... -DSCRATCH=... -P TempFilesCheck.cmake
#
# Runs the tests of TEST_BINARY that FILTER names with a temporary folder of their own (TMPDIR and
# TEST_TMPDIR point into SCRATCH) and fails when they leave anything in it: a test that writes
# files keeps them in a fresh folder of its own and removes it.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(ENV{TMPDIR} "${SCRATCH}")
set(ENV{TEST_TMPDIR} "${SCRATCH}")
execute_process(COMMAND "${TEST_BINARY}" "--gtest_filter=${FILTER}" "--gtest_brief=1"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the tests failed (${result}):\n${output}")
endif()
if(left)
  string(REPLACE ";" "\n  " shown "${left}")
  message(FATAL_ERROR "left in the temporary folder:\n  ${shown}")
endif()
