# The resource test stores a resource in a copy of this small program and runs the copy.
add_executable(resource_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/resource_probe.cpp)
target_link_libraries(resource_probe PRIVATE platform)
ombrix_warnings(resource_probe)
if(TARGET platform_tests)
    add_dependencies(platform_tests resource_probe)
    target_compile_definitions(platform_tests PRIVATE
        OMBRIX_RESOURCE_PROBE="$<TARGET_FILE:resource_probe>")
endif()

# The sound test plays a file through the Qt sound service in this program, under a GStreamer set
# up by the test.
add_executable(sound_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/sound_probe.cpp)
target_link_libraries(sound_probe PRIVATE platform_sound)
ombrix_warnings(sound_probe)
if(TARGET platform_tests)
    add_dependencies(platform_tests sound_probe)
    target_compile_definitions(platform_tests PRIVATE OMBRIX_SOUND_PROBE="$<TARGET_FILE:sound_probe>")
endif()

# The file-replacing tests leave a killed save behind, and save beside another process's lock,
# with this program: a process of its own rather than a fork of the multi-threaded test process.
add_executable(save_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/save_probe.cpp)
target_link_libraries(save_probe PRIVATE platform)
ombrix_warnings(save_probe)
if(TARGET platform_tests)
    add_dependencies(platform_tests save_probe)
    target_compile_definitions(platform_tests PRIVATE OMBRIX_SAVE_PROBE="$<TARGET_FILE:save_probe>")
endif()

# The JPEG decoder's tests write CMYK files, which Qt's writer does not, with the JPEG library.
if(TARGET platform_tests)
    find_package(JPEG REQUIRED)
    target_link_libraries(platform_tests PRIVATE JPEG::JPEG)
endif()
