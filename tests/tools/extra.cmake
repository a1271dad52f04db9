# The transfer test pastes into this small stand-in for a picture editor, started under an
# editor's program name.
add_executable(fake_editor ${CMAKE_CURRENT_SOURCE_DIR}/tools/helper/fake_editor.cpp)
target_link_libraries(fake_editor PRIVATE Qt6::Widgets)
ombrix_warnings(fake_editor)
if(TARGET tools_x11_tests)
    add_dependencies(tools_x11_tests fake_editor)
    target_compile_definitions(tools_x11_tests PRIVATE OMBRIX_FAKE_EDITOR="$<TARGET_FILE:fake_editor>")
endif()
