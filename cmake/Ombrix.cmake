# Build helpers shared by every module. Sources are found by globbing so that a new file in a
# module folder needs no build edit; a file named main.cpp is a program's entry, not library code.

function(ombrix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Precompiles `headers` for a target of `sources` when it has enough of them to repay the header's
# own compilation (about as long as three or four sources take). Only clang's trees: they save
# 45 % where gcc saves 14 %, and gcc 12 at -O2 warns falsely (array-bounds) on string code inlined
# after a precompiled header.
function(ombrix_precompile target sources)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    set(count 0)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    if(count GREATER_EQUAL 8 AND ARGN)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# ombrix_module(<name> DIR <folder> [EXCLUDE <subfolder>...] DEPS <targets>... [HEADERS <header>...])
# A static library of the folder's sources, with HEADERS precompiled; an interface library while
# the folder is still empty.
function(ombrix_module name)
    cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS;HEADERS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.h
        ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.qrc ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.ui)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    foreach(sub IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ARG_DIR}/${sub}/")
    endforeach()
    set(has_code OFF)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            set(has_code ON)
        endif()
    endforeach()
    if(has_code)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        ombrix_warnings(${name})
        ombrix_precompile(${name} "${sources}" ${ARG_HEADERS})
        # The fuzz targets learn from the coverage of the library code they drive.
        if(OMBRIX_FUZZ)
            target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
        endif()
        # A module folder may add what globbing cannot say (generated files, extra flags).
        if(EXISTS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/module.cmake)
            include(${CMAKE_SOURCE_DIR}/${ARG_DIR}/module.cmake)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# ombrix_program(<name> SOURCE <main.cpp> DEPS <targets>...)
function(ombrix_program name)
    cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    ombrix_warnings(${name})
endfunction()
