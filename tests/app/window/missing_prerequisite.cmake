# A test that cannot be built because a library it needs is missing stands in the test list all the
# same: vexmor_missing_prerequisite(<name> <label> <reason>) adds a test of that name and label that
# reports the reason as a skip, or, on CI (CI=true at test time), as a failure.
if(CMAKE_SCRIPT_MODE_FILE)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "${WHY} (CI=true: every prerequisite of this test is needed)")
    endif()
    message(STATUS "SKIPPED: ${WHY}")
    return()
endif()

function(vexmor_missing_prerequisite name label why)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} "-DWHY=${why}" -P
                     ${PROJECT_SOURCE_DIR}/tests/app/window/missing_prerequisite.cmake)
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: "
                                             LABELS ${label})
endfunction()
