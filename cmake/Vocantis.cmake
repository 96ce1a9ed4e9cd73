# vocantis_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS ...] [SYSTEM_DRIVERS])
# One GoogleTest executable whose cases ctest runs one by one. Give every parameterised suite a name
# generator (ctest lists its cases by those names) and its parameter a PrintTo (for failure messages).
# SYSTEM_DRIVERS marks tests that load the system's GL and SDL drivers (Mesa, its LLVM): those allocate
# for the life of the process and are unloaded before the leak check can name them, so under the
# sanitizers their leak check is off (address and undefined-behaviour checks stay on).
function(vocantis_test name)
    cmake_parse_arguments(T "SYSTEM_DRIVERS" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE VOCANTIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                              VOCANTIS_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # A parameterised case is listed by its generated name alone: the printed parameter would follow it into
    # ctest's name otherwise, making long names that -R has to match in full.
    set(properties "")
    if(T_LABELS)
        list(APPEND properties LABELS "${T_LABELS}")
    endif()
    if(T_SYSTEM_DRIVERS AND VOCANTIS_SANITIZE)
        list(APPEND properties ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()

# vocantis_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program (not run by ctest).
function(vocantis_bench name)
    if(NOT VOCANTIS_BENCH)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
endfunction()
