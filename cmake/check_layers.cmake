# Fails when a folder includes a project header it may not (docs/ARCHITECTURE.md
# draws the layers). Run as a script:
#   cmake -DSOURCE_DIR=<tree> -P cmake/check_layers.cmake
# Quoted includes in the folders below are checked; the tests, fuzz targets,
# benchmarks and tools may include anything.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<tree to check>")
endif()

# Each checked folder and the folders (or single headers) its files may
# include. A folder always includes its own files.
set(folders kernels builder reader writer filter host/nvimage host/nvvector host/gerbertool)
set(allowed_kernels "")
set(allowed_builder kernels)
set(allowed_reader kernels builder)
set(allowed_writer kernels)
set(allowed_filter kernels builder reader writer)
set(allowed_host/nvimage kernels)
set(allowed_host/nvvector kernels host/nvimage)
# gerbertool loads the module at run time and knows only its exported interface.
set(allowed_host/gerbertool kernels host/nvimage host/nvvector filter/gerber_filter.h)

set(faults "")
foreach(folder ${folders})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    # A quoted include's folder is its first path part (host/ counts by its
    # subfolders); one that names no folder of the tree is not this tree's.
    foreach(file ${files})
        file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
            # Every quoted include names its header from the tree's root, so
            # that this check sees which folder it comes from.
            if(header MATCHES "^\\.|^[^/]*$")
                list(APPEND faults "${file} includes \"${header}\": name it from the tree's root")
                continue()
            endif()
            string(REGEX MATCH "^(host/[^/]+|[^/]+)/" included_folder "${header}")
            string(REGEX REPLACE "/$" "" included_folder "${included_folder}")
            if(NOT IS_DIRECTORY ${SOURCE_DIR}/${included_folder} AND NOT included_folder IN_LIST folders)
                continue()
            endif()
            if(included_folder STREQUAL folder)
                continue()
            endif()
            set(ok FALSE)
            foreach(entry ${allowed_${folder}})
                if(entry STREQUAL included_folder OR entry STREQUAL header)
                    set(ok TRUE)
                endif()
            endforeach()
            if(ok)
                continue()
            endif()
            set(may "only its own headers")
            if(allowed_${folder})
                list(JOIN allowed_${folder} ", " others)
                string(APPEND may " and ${others}")
            endif()
            list(APPEND faults "${file} includes ${header}, but ${folder}/ may include ${may}")
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
message(STATUS "layers: every include allowed")
