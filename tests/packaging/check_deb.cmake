# Makes the Debian package with cpack and checks its control data and contents with dpkg-deb.
#   cmake -DCPACK_COMMAND=... -DBUILD_DIR=... -DWORK_DIR=... -DEXPECTED=<a,b,...>
#         -DDPKG_DEB=<program> -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DPKG_DEB)
    message(FATAL_ERROR "dpkg-deb is not installed")
endif()
string(REPLACE "," ";" EXPECTED "${EXPECTED}")
include(${CMAKE_CURRENT_LIST_DIR}/make_deb.cmake)

execute_process(COMMAND ${DPKG_DEB} --info ${debs} OUTPUT_VARIABLE info RESULT_VARIABLE r1)
execute_process(COMMAND ${DPKG_DEB} --contents ${debs} OUTPUT_VARIABLE contents
                RESULT_VARIABLE r2)
if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not read ${debs}")
endif()
message("${info}")

set(failures)
string(REGEX MATCH "\n Depends: [^\n]*" depends "${info}")
# From dpkg-shlibdeps: the Qt libraries the program links, and libc; from the package's own
# list: the FFmpeg libraries loaded at run time.
foreach(package libqt5widgets5 libqt5core5a libc6 libuvc0 libavformat libavcodec libavutil
                libswscale libavdevice)
    if(NOT depends MATCHES "[ ,]${package}")
        list(APPEND failures "Depends lacks ${package}: ${depends}")
    endif()
endforeach()
foreach(field "Package: vexmor" "Architecture: amd64" "Section: graphics")
    if(NOT info MATCHES "${field}")
        list(APPEND failures "control lacks \"${field}\"")
    endif()
endforeach()
foreach(path IN LISTS EXPECTED)
    if(NOT contents MATCHES " \\./usr/${path}\n")
        list(APPEND failures "not in the package: /usr/${path}")
    endif()
endforeach()
# Nothing else: no file the packaging made for itself (dpkg-shlibdeps's debian/control) is shipped.
string(REPLACE "\n" ";" lines "${contents}")
foreach(line IN LISTS lines)
    if(line MATCHES " \\./(.*[^/])$")
        set(path ${CMAKE_MATCH_1})
        string(REGEX REPLACE "^usr/" "" relative "${path}")
        if(relative STREQUAL path OR NOT relative IN_LIST EXPECTED)
            list(APPEND failures "not expected in the package: /${path}")
        endif()
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "package check failed:\n  ${text}\ncontents:\n${contents}")
endif()
