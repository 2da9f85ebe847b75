# Makes the Debian package with cpack and checks it with lintian: no error, no warning, and none of
# the hardening tags (which lintian reports as information only).
#   cmake -DCPACK_COMMAND=... -DBUILD_DIR=... -DWORK_DIR=... -DLINTIAN=<program> -P check_lintian.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/make_deb.cmake)

# Every tag lintian reports, its errors and warnings among them; lintian's own exit code is not
# enough, as it fails only on errors.
execute_process(COMMAND ${LINTIAN} --no-cfg --fail-on none --display-level ">=info" ${debs}
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian did not run (${result}):\n${errors}")
endif()
message("${report}")
if(report MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian reports errors or warnings:\n${report}")
endif()
if(report MATCHES "(^|\n)I: [^\n]* hardening-")
    message(FATAL_ERROR "the program is not built with Debian's hardening flags:\n${report}")
endif()
