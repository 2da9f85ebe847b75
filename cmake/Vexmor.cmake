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

# vexmor_test(<name> SOURCES ... LIBS ...): one GoogleTest binary registered with ctest. Object
# libraries named in LIBS contribute their objects directly (objects do not travel transitively).
function(vexmor_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vexmor_test_support GTest::gtest
                                          GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
