# The document's commands show their messages through the dialog services; the tests script
# them with FakeUiServices from platform_ui.
if(TARGET document_tests)
    target_link_libraries(document_tests PRIVATE platform_ui)
endif()
