# The document's commands show their messages through the dialog services; the tests script
# them with FakeUiServices from platform_ui.
if(TARGET document_tests)
    target_link_libraries(document_tests PRIVATE platform_ui)
endif()

# A picture decoded under a limit on the address space runs in this program: a process of its
# own rather than a fork of the multi-threaded test process.
if(TARGET document)
    add_executable(picture_probe ${CMAKE_CURRENT_SOURCE_DIR}/document/probe/picture_probe.cpp)
    target_link_libraries(picture_probe PRIVATE document)
    ombrix_warnings(picture_probe)
    if(TARGET document_tests)
        add_dependencies(document_tests picture_probe)
        target_compile_definitions(document_tests PRIVATE OMBRIX_PICTURE_PROBE="$<TARGET_FILE:picture_probe>")
    endif()
endif()
