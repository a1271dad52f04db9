# Build helpers shared by every module. Sources are found by globbing so that a new file in a
# module folder needs no build edit; a file named main.cpp is a program's entry, not library code.

function(ombrix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# ombrix_module(<name> DIR <folder> [EXCLUDE <subfolder>...] DEPS <targets>...)
# A static library of the folder's sources; an interface library while the folder is still empty.
function(ombrix_module name)
    cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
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
