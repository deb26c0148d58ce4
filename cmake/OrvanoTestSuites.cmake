# orvano_discover_test_suites(<target> [TEST_PREFIX <prefix>] [CASE_TIMEOUT <s>])
#
# Registers a GoogleTest program with CTest one test per suite ("<prefix><Suite>",
# run as --gtest_filter=<Suite>.*), not one per case. Under the sanitizers a test
# program takes about half a second to start, so two thousand cases each in a
# process of their own spend more on starting than on testing; the cases of one
# suite share a fixture and run together in one process, as GoogleTest runs them.
# Each case runs under a watchdog of CASE_TIMEOUT (default 180) seconds (see
# tests/support/CaseGuard.h); the suite's CTest time-out is that for each of its
# cases, at most 1500 seconds.
# The suites are listed after every link, as gtest_discover_tests lists cases.
set(ORVANO_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(orvano_discover_test_suites target)
    cmake_parse_arguments(D "" "TEST_PREFIX;CASE_TIMEOUT" "" ${ARGN})
    if(NOT D_CASE_TIMEOUT)
        set(D_CASE_TIMEOUT 180)
    endif()
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "PROGRAM=$<TARGET_FILE:${target}>"
            -D "OUTPUT=${suites_file}"
            -D "PREFIX=${D_TEST_PREFIX}"
            -D "CASE_TIMEOUT=${D_CASE_TIMEOUT}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -P ${ORVANO_LIST_SUITES_SCRIPT}
        BYPRODUCTS ${suites_file}
        VERBATIM)
    file(WRITE ${include_file}
        "if(EXISTS \"${suites_file}\")\n"
        "    include(\"${suites_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
