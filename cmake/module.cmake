# Warnings the filter module's code is kept clean of, beyond -Wall -Wextra:
# shadowed names, narrowing and sign-changing conversions, and extensions to
# standard C++. The presets CI builds turn every warning into an error
# (CMAKE_COMPILE_WARNING_AS_ERROR).
set(GF_MODULE_WARNINGS -Wshadow -Wconversion -Wsign-conversion -Wpedantic)

# Compile settings of the filter module: no exceptions, no run-time type
# information, hidden symbols, its stricter warnings, and links to the two
# kernels only.
function(gf_module_target target)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fvisibility=hidden
                           -fvisibility-inlines-hidden ${GF_MODULE_WARNINGS})
    target_compile_definitions(${target} PRIVATE GERBER_FILTER_BUILD)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC nvimage nvvector)
endfunction()

# Adds files of one subsystem folder to the module.
function(gf_module_sources)
    target_sources(gerber_filter_core PRIVATE ${ARGN})
endfunction()

# Real Gerber files for the tests that read them (they skip when it is absent).
set(GF_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH "folder of real Gerber files for the corpus tests")

# A GoogleTest executable whose tests CTest lists one by one. Under Wine,
# where starting a process takes seconds, CTest runs each executable once.
function(gf_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        GF_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        GF_BINARY_DIR="${CMAKE_BINARY_DIR}"
        GF_CORPUS_DIR="${GF_CORPUS_DIR}")
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
endfunction()
