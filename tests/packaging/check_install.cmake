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

# Built as Debian builds its packages (the hardening flags): a position-independent program whose
# relocation table is read-only and bound at load time, calling fortified C library functions
# (__memcpy_chk and its kind; the stack protector's __stack_chk_fail does not count). The sanitizer,
# fuzz and Debug builds are not fortified: their own checks stand in its place.
execute_process(COMMAND readelf -hlW --dyn-syms ${prefix}/bin/vexmor OUTPUT_VARIABLE elf)
set(marks "Type: +DYN" "GNU_RELRO")
if(FORTIFIED)
    list(APPEND marks "__[a-z0-9]+_chk@")
endif()
foreach(mark IN LISTS marks)
    if(NOT elf MATCHES "${mark}")
        list(APPEND failures "bin/vexmor is not hardened: no ${mark}")
    endif()
endforeach()
if(NOT dynamic MATCHES "BIND_NOW|FLAGS_1[^\n]*NOW")
    list(APPEND failures "bin/vexmor is not bound at load time (-z now)")
endif()

# Each icon of the theme has the size of its folder.
foreach(size 48 128)
    set(icon ${prefix}/share/icons/hicolor/${size}x${size}/apps/vexmor.png)
    if(EXISTS ${icon})
        file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
        math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "" hex "${hex}")
        string(LENGTH "${hex}" length)
        math(EXPR pad "8 - ${length}")
        string(REPEAT "0" ${pad} zeros)
        if(NOT header STREQUAL "${zeros}${hex}${zeros}${hex}")
            list(APPEND failures "${icon} is not ${size} x ${size}: ${header}")
        endif()
    endif()
endforeach()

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
