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

# Precompiled headers. Nearly every file of the application and of its tests includes the same Qt
# Widgets headers, and every test file GoogleTest: parsing them took about half of each file's
# compile time. Two small anchor targets precompile them once (one for the application's
# libraries, one for the tests) and every other target reuses the anchor's header. GCC checks
# that a precompiled header fits the file (options and the macros it uses) and parses the headers
# as usual where it does not, so a reuse can only cost time, never change the result. Clang
# refuses a mismatching one instead, so it is used with GCC only.
option(VEXMOR_PCH "Precompile the common Qt and test headers (GCC)" ON)
set(VEXMOR_PCH_QT_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QVector> <QtCore/QList> <QtCore/QMap> <QtCore/QHash> <QtCore/QVariant>
    <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QTimer>
    <QtCore/QCoreApplication> <QtCore/QEvent> <QtCore/QPointer> <QtCore/QByteArray>
    <QtGui/QImage> <QtGui/QPixmap> <QtGui/QPainter> <QtGui/QColor> <QtGui/QFont>
    <QtGui/QPen> <QtGui/QMouseEvent> <QtGui/QKeyEvent>
    <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton>
    <QtWidgets/QLayout> <QtWidgets/QBoxLayout> <QtWidgets/QListWidget> <QtWidgets/QLineEdit>
    <QtWidgets/QComboBox> <QtWidgets/QDialog>
    <algorithm> <atomic> <functional> <memory> <mutex> <string> <vector>)
set(VEXMOR_PCH_TEST_HEADERS ${VEXMOR_PCH_QT_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    <QtTest/QSignalSpy> <QtTest/QTest>)
set(VEXMOR_PCH_TEST_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test GTest::gtest
    GTest::gmock)

# vexmor_pch_anchor(<name> <app|test>): the target whose precompiled header the others reuse.
function(vexmor_pch_anchor name kind)
    if(NOT VEXMOR_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    if(kind STREQUAL "test")
        # Test files are compiled for executables (position-independent executable code), which
        # a header precompiled for a library does not fit.
        file(WRITE ${source} "// Compiles the tests' precompiled header alone.\nint main() {}\n")
        add_executable(${name} ${source})
        find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Test)
        target_link_libraries(${name} PRIVATE ${VEXMOR_PCH_TEST_LIBS})
        target_precompile_headers(${name} PRIVATE ${VEXMOR_PCH_TEST_HEADERS})
    else()
        file(WRITE ${source} "// Compiles the libraries' precompiled header alone.\n")
        add_library(${name} OBJECT ${source})
        find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets)
        target_link_libraries(${name} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets)
        target_precompile_headers(${name} PRIVATE ${VEXMOR_PCH_QT_HEADERS})
    endif()
    set_target_properties(${name} PROPERTIES VEXMOR_PCH_KIND ${kind})
endfunction()

# vexmor_pch_reuse(<anchor> <directory>): every C++ target defined in <directory> and below that
# links Qt Widgets reuses <anchor>'s precompiled header. A test program also links what the
# anchor links, so the macros those libraries define (which the headers test) are the same.
# Files with options of their own (an instruction set, say) keep parsing their headers.
function(vexmor_pch_reuse anchor dir)
    if(NOT TARGET ${anchor})
        return()
    endif()
    get_target_property(kind ${anchor} VEXMOR_PCH_KIND)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target STREQUAL anchor)
            continue()
        endif()
        if(kind STREQUAL "test")
            set(wanted_type EXECUTABLE)
        else()
            set(wanted_type STATIC_LIBRARY|OBJECT_LIBRARY)
        endif()
        if(NOT type MATCHES "^(${wanted_type})$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links MATCHES "Qt5::Widgets|vexmor_(window|analysis|document|view|settings|shell|device)")
            continue()
        endif()
        if(kind STREQUAL "test")
            if(NOT links MATCHES "GTest::")
                continue()
            endif()
            target_link_libraries(${target} PRIVATE ${VEXMOR_PCH_TEST_LIBS})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${anchor})
        get_target_property(sources ${target} SOURCES)
        get_target_property(target_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir})
            get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
            if(options)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        vexmor_pch_reuse(${anchor} ${child})
    endforeach()
endfunction()
