# The resource test stores a resource in a copy of this small program and runs the copy.
add_executable(resource_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/resource_probe.cpp)
target_link_libraries(resource_probe PRIVATE platform)
ombrix_warnings(resource_probe)
if(TARGET platform_tests)
    add_dependencies(platform_tests resource_probe)
    target_compile_definitions(platform_tests PRIVATE
        OMBRIX_RESOURCE_PROBE="$<TARGET_FILE:resource_probe>")
endif()
