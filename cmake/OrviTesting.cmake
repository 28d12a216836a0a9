# Helpers for test and benchmark targets.
include(GoogleTest)

# orvi_add_gtest(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [QT]
#                [TEST_PREFIX <text>])
#
# One GoogleTest executable; each of its tests becomes a CTest test carrying
# the labels (the subsystem's, plus "peer" when it drives an outside program).
# QT runs it with the offscreen platform so widget tests need no display.
# SERIAL runs its tests alone: real-time tests whose pace a loaded machine
# would break.
# TEST_PREFIX goes before every CTest name, so `ctest -R <prefix>` picks the group.
# RESOURCE_LOCK names a resource (a fixed port) that its tests hold one at a time
# with every other test that names it.
function(orvi_add_gtest name)
    cmake_parse_arguments(ARG "QT;SERIAL" "TIMEOUT;TEST_PREFIX;RESOURCE_LOCK" "SOURCES;LIBS;LABELS"
                          ${ARGN})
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
    if(ORVI_SANITIZE_THREAD)
        # Races inside the distribution's Qt and GLib, which the sanitizer
        # cannot see synchronised, are left out (the file says how).
        list(APPEND env "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1")
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${ARG_TEST_PREFIX}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    # List-valued properties ("engine;peer", two environment entries) would
    # be split apart on their way through gtest_discover_tests, so they are
    # set by a script CTest reads after the discovered tests are defined.
    # SERIAL is decided here: CTest reads the script without our policies,
    # and there an if(TRUE) would take TRUE for a variable name.
    set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    set(serial_line "")
    if(ARG_SERIAL)
        set(serial_line "  set_tests_properties(\${${name}_TESTS} PROPERTIES RUN_SERIAL TRUE)\n")
    endif()
    set(lock_line "")
    if(ARG_RESOURCE_LOCK)
        set(lock_line "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK \"${ARG_RESOURCE_LOCK}\")\n")
    endif()
    file(WRITE "${properties_file}"
        "if(DEFINED ${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
        "    LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${env}\")\n"
        "${serial_line}"
        "${lock_line}"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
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
