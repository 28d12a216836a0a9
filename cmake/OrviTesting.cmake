# Helpers for test and benchmark targets.
include(GoogleTest)

# orvi_add_gtest(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [QT])
#
# One GoogleTest executable; each of its tests becomes a CTest test carrying
# the labels (the subsystem's, plus "peer" when it drives an outside program).
# QT runs it with the offscreen platform so widget tests need no display.
function(orvi_add_gtest name)
    cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        message(FATAL_ERROR "orvi_add_gtest(${name}): every test needs its subsystem's label")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvi_test_support GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    set(env "ORVI_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(ARG_QT)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${name}_TESTS
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    # Lists (labels, environment) are set once the tests are known: passed
    # through gtest_discover_tests, "engine;peer" would keep only "engine".
    set(lists_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_lists.cmake)
    file(WRITE ${lists_file}
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\"\n"
        "                       ENVIRONMENT \"${env}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lists_file})
endfunction()

# orvi_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
#
# A Google Benchmark executable, also run once by CTest as a smoke test
# (label "bench", minimal time, no figure checked).
function(orvi_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name}.smoke PROPERTIES LABELS "bench" TIMEOUT 120)
endfunction()

# orvi_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...>)
#
# A fuzz target defining LLVMFuzzerTestOneInput. With ORVI_FUZZ (a clang
# build) it links libFuzzer and joins the "fuzz_all" target that .ci/run
# builds and runs for a while. Otherwise it links a small driver that replays
# the seed inputs in tests/fuzz/corpus/<name>/ as a CTest test, so every build
# checks that the seeds still parse without faults.
function(orvi_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    if(ORVI_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        if(NOT TARGET fuzz_all)
            add_custom_target(fuzz_all)
        endif()
        add_dependencies(fuzz_all ${name})
    else()
        add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        add_test(NAME ${name}.replay COMMAND ${name} ${corpus})
        set_tests_properties(${name}.replay PROPERTIES LABELS "${ARG_LABELS};fuzz" TIMEOUT 120)
    endif()
endfunction()
