# Helpers shared by the project's CMake files.

# vexmor_sdk_library(<name> SOURCES ...): one SDK library as an OBJECT library with its public
# headers in include/; SDK libraries also see the internal helpers of the handle library.
function(vexmor_sdk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/sdk/ircam/internal)
    if(ARG_DEPENDS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    endif()
    set_target_properties(${name} PROPERTIES C_VISIBILITY_PRESET default
                                             CXX_VISIBILITY_PRESET default)
endfunction()

# vexmor_test(<name> SOURCES ... LIBS ... [CHILD_ENTRY <suite>]): one GoogleTest binary registered
# with ctest. Object libraries named in LIBS contribute their objects directly (objects do not
# travel transitively). CHILD_ENTRY names a suite that is no test of its own but the entry of the
# binary started again as a child process by its tests: ctest does not list it.
function(vexmor_test name)
    cmake_parse_arguments(ARG "" "CHILD_ENTRY" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vexmor_test_support GTest::gtest
                                          GTest::gmock GTest::gtest_main)
    set(filter)
    if(ARG_CHILD_ENTRY)
        set(filter TEST_FILTER "-${ARG_CHILD_ENTRY}.*")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt,
# in name order, so parallel work on separate folders never edits a shared list.
function(vexmor_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(dir ${child} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# vexmor_fuzz_target(<name> SOURCES ... LIBS ... [SECONDS n]): a libFuzzer target, built only in
# the fuzz build (clang, -DVEXMOR_FUZZ=ON). Its committed corpus of bad and good inputs is
# tests/fuzz/corpus/<name>/; ctest runs it over the corpus and then a bounded number of new inputs
# from a fixed seed, so a run is repeatable (an input that once failed stays in the corpus).
# SECONDS, when given, bounds the run in place of VEXMOR_FUZZ_SECONDS.
function(vexmor_fuzz_target name)
    if(NOT VEXMOR_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS ${VEXMOR_FUZZ_SECONDS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
    file(MAKE_DIRECTORY ${work})
    add_test(NAME fuzz.${name}
             COMMAND ${name} -seed=1 -runs=${VEXMOR_FUZZ_RUNS}
                     -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
                     ${work} ${corpus})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
