# The self-removal test copies this small program into a sandbox and runs the copy.
add_executable(unpave_self_removal ${CMAKE_CURRENT_SOURCE_DIR}/removal/helper/self_removal.cpp)
target_link_libraries(unpave_self_removal PRIVATE removal)
ombrix_warnings(unpave_self_removal)
if(TARGET removal_tests)
    add_dependencies(removal_tests unpave_self_removal)
    target_compile_definitions(removal_tests PRIVATE
        OMBRIX_SELF_REMOVAL_PROGRAM="$<TARGET_FILE:unpave_self_removal>")
endif()
