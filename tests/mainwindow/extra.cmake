# The update tests run an HTTPS server whose certificate they make with OpenSSL when they run.
if(TARGET mainwindow_tests)
    find_package(OpenSSL REQUIRED)
    target_link_libraries(mainwindow_tests PRIVATE OpenSSL::Crypto)
endif()
