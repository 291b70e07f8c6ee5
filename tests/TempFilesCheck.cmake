# cmake -DTEST_BINARY=... -DFILTER=... -DSCRATCH_BASE=... -P TempFilesCheck.cmake
#
# Runs the tests of TEST_BINARY that FILTER names with a temporary folder of their own (TMPDIR and
# TEST_TMPDIR point to a fresh folder under SCRATCH_BASE) and fails when they leave anything in it:
# a test that writes files keeps them in a fresh folder of its own and removes it.
file(MAKE_DIRECTORY "${SCRATCH_BASE}")
execute_process(COMMAND mktemp -d "${SCRATCH_BASE}/check-XXXXXX" RESULT_VARIABLE made
                OUTPUT_VARIABLE SCRATCH OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a scratch folder under ${SCRATCH_BASE}")
endif()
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
