# Settings of the 32-bit Windows build (see mingw-i686.cmake). Every DLL and
# program carries the C++ runtime, libgcc and winpthread inside it, so that
# it needs no file beyond its own, the kernels and the system DLLs.
add_link_options(-static)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _USE_MATH_DEFINES)

# The header-only libraries live among the Linux headers, which must not be
# on a Windows compiler's search path: a folder in the build tree links to
# just them, and targets named as their packages' own (nlohmann_json and
# CLI11, found by find_package on Linux) put that folder on the path of what
# uses them.
set(GF_HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${GF_HEADER_ONLY_DIR})
foreach(folder CLI nlohmann)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: tools/install-deps installs it")
    endif()
    if(NOT EXISTS ${GF_HEADER_ONLY_DIR}/${folder})
        file(CREATE_LINK /usr/include/${folder} ${GF_HEADER_ONLY_DIR}/${folder} SYMBOLIC)
    endif()
endforeach()
foreach(target nlohmann_json::nlohmann_json CLI11::CLI11)
    add_library(${target} INTERFACE IMPORTED)
    target_include_directories(${target} SYSTEM INTERFACE ${GF_HEADER_ONLY_DIR})
endforeach()

# A DLL named as Windows hosts expect (no "lib" prefix).
function(gf_windows_dll target)
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
endfunction()

# A kernel DLL: its __stdcall functions exported by their decorated names,
# which the import library binds, and by plain names for run-time lookups.
function(gf_windows_kernel target)
    gf_windows_dll(${target})
    target_link_options(${target} PRIVATE -Wl,--add-stdcall-alias)
endfunction()

# The filter module: exports by plain name from its module-definition file.
function(gf_windows_module target)
    gf_windows_dll(${target})
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/filter/gerber_filter.def)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()
