# The update tests run an HTTPS server whose certificate they make with OpenSSL when they run.
if(TARGET mainwindow_tests)
    find_package(OpenSSL REQUIRED)
    target_link_libraries(mainwindow_tests PRIVATE OpenSSL::Crypto)
endif()

# The main window on a 2560 x 1600 screen at scale 1 and at scale 2 (the screen's pixel ratio):
# one program, run on each screen.
if(TARGET mainwindow)
    add_executable(mainwindow_scale_tests ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/scale/window_scale_test.cpp)
    target_link_libraries(mainwindow_scale_tests PRIVATE test_support mainwindow)
    ombrix_warnings(mainwindow_scale_tests)
    foreach(scale 1 2)
        set(wide_screen "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/scale/wide_screen_${scale}.json")
        gtest_discover_tests(mainwindow_scale_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "scale${scale}."
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${wide_screen}"
                ENVIRONMENT_MODIFICATION "QT_QPA_FONTDIR=set:/usr/share/fonts"
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endforeach()
endif()
