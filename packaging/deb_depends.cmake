# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the package's files are staged in
# CPACK_TEMPORARY_DIRECTORY: the Depends of the libraries its programs link, as dpkg-shlibdeps finds
# them, follow the ones the package lists itself (the FFmpeg libraries loaded at run time).
#
# CPackDeb's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS does the same, but it starts `cmake -E env file`
# for every staged file and dpkg-shlibdeps three times (two of them to read its version and
# help text): that was about a quarter of the packaging's CPU time. Here the ELF files are found by
# their first bytes and dpkg-shlibdeps runs once over all of them.
find_program(VEXMOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT VEXMOR_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed: the package's Depends cannot be found")
endif()

set(staged ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${staged} ${staged}/*)
set(elf_files)
foreach(path IN LISTS files)
    if(NOT IS_SYMLINK ${staged}/${path})
        file(READ ${staged}/${path} magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND elf_files ${path})
        endif()
    endif()
endforeach()
if(NOT elf_files)
    message(FATAL_ERROR "no program among the staged files in ${staged}")
endif()

# dpkg-shlibdeps wants a debian/control beside it, and a DEBIAN folder to find the package's root
# when a library path uses $ORIGIN; neither is part of the package.
file(WRITE ${staged}/debian/control "")
file(MAKE_DIRECTORY ${staged}/DEBIAN)
execute_process(COMMAND ${VEXMOR_DPKG_SHLIBDEPS} --ignore-missing-info -O ${elf_files}
                WORKING_DIRECTORY ${staged}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${staged}/debian ${staged}/DEBIAN)
if(NOT result EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps ${elf_files} failed (${result}):\n${out}\n${err}")
endif()
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
