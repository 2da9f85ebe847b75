# Installs the build into a fresh prefix and checks what lands there.
#   cmake -DCMAKE_COMMAND=... -DBUILD_DIR=... -DWORK_DIR=... -DEXPECTED=<a,b,...>
#         -DDESKTOP_FILE_VALIDATE=<program> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" EXPECTED "${EXPECTED}")
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/usr)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
set(failures)
foreach(path IN LISTS EXPECTED)
    if(NOT path IN_LIST installed)
        list(APPEND failures "missing: ${path}")
    endif()
endforeach()
foreach(path IN LISTS installed)
    if(NOT path IN_LIST EXPECTED)
        list(APPEND failures "not expected: ${path}")
    endif()
endforeach()
execute_process(COMMAND test -x ${prefix}/bin/vexmor RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    list(APPEND failures "bin/vexmor is not executable")
endif()

# The program looks for its data from its own folder: <prefix>/bin/../share/vexmor.
execute_process(COMMAND readelf -d ${prefix}/bin/vexmor OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "R(UN)?PATH")
    list(APPEND failures "the installed program keeps a library search path: ${dynamic}")
endif()

if(NOT DESKTOP_FILE_VALIDATE)
    list(APPEND failures "desktop-file-validate is not installed (scripts/setup installs it)")
else()
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE}
                            ${prefix}/share/applications/vexmor.desktop
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "")
        list(APPEND failures "desktop-file-validate: ${out}")
    endif()
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "install check failed:\n  ${text}")
endif()
list(LENGTH installed count)
message("installed ${count} files under ${prefix}")
