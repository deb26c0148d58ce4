# Run after a test program is linked: lists its GoogleTest suites and writes the
# CTest file that registers one test per suite (see OrvanoTestSuites.cmake).
# Input: PROGRAM, OUTPUT, PREFIX, CASE_TIMEOUT, WORKING_DIRECTORY.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 120)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}\n${errors}")
endif()

# A suite line starts in the first column and ends with a dot (parameterised
# suites add a comment); its cases follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set("cases_${suite}" 0)
    elseif(suite AND line MATCHES "^  ([^ #]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    endif()
endforeach()

get_filename_component(program_name "${PROGRAM}" NAME)
set(content "")
foreach(suite IN LISTS suites)
    if(NOT suite MATCHES "^DISABLED_" AND cases_${suite} GREATER 0)
        # Each case has its own watchdog (CASE_TIMEOUT); the suite's limit only
        # catches a program that cannot end at all, and stays far below the time
        # a whole CI run may take.
        math(EXPR timeout "${CASE_TIMEOUT} * ${cases_${suite}}")
        if(timeout GREATER 1500)
            set(timeout 1500)
        endif()
        # One suite name may stand in several programs of a folder (a shared
        # fixture): the second and later take the program's name as well.
        string(APPEND content
            "set(_orvano_name [==[${PREFIX}${suite}]==])\n"
            "list(FIND _orvano_suite_names \"\${_orvano_name}\" _orvano_at)\n"
            "if(NOT _orvano_at EQUAL -1)\n"
            "    set(_orvano_name [==[${PREFIX}${suite}@${program_name}]==])\n"
            "endif()\n"
            "list(APPEND _orvano_suite_names \"\${_orvano_name}\")\n"
            "add_test(\"\${_orvano_name}\" [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties(\"\${_orvano_name}\" PROPERTIES"
            " ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;ORVANO_CASE_WATCHDOG_S=${CASE_TIMEOUT}]==]"
            " TIMEOUT ${timeout}"
            " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${content}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
