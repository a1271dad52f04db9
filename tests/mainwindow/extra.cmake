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

# Every window the designer opens, on a 1024 x 600 screen: a program of its own, as the screen
# is the platform's.
if(TARGET mainwindow)
    add_executable(mainwindow_small_screen_tests
        ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/small_screen/window_reach_test.cpp)
    target_link_libraries(mainwindow_small_screen_tests PRIVATE test_support mainwindow)
    ombrix_warnings(mainwindow_small_screen_tests)
    set(small_screen "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/small_screen/small_screen.json")
    gtest_discover_tests(mainwindow_small_screen_tests DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${small_screen}"
            ENVIRONMENT_MODIFICATION "QT_QPA_FONTDIR=set:/usr/share/fonts"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()

# The recovery tests run an interrupted install, and a start as another user, in this program:
# a process of its own rather than a fork of the multi-threaded test process.
if(TARGET mainwindow)
    add_executable(update_probe ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/probe/update_probe.cpp)
    target_link_libraries(update_probe PRIVATE mainwindow)
    ombrix_warnings(update_probe)
    if(TARGET mainwindow_tests)
        add_dependencies(mainwindow_tests update_probe)
        target_compile_definitions(mainwindow_tests PRIVATE OMBRIX_UPDATE_PROBE="$<TARGET_FILE:update_probe>")
    endif()
endif()

# The start-up message test runs the designer program itself, as its user starts it.
if(TARGET designer AND TARGET mainwindow_x11_tests)
    add_dependencies(mainwindow_x11_tests designer)
    target_compile_definitions(mainwindow_x11_tests PRIVATE OMBRIX_DESIGNER_PROGRAM="$<TARGET_FILE:designer>")
endif()

# The windows the designer opens, framed by a real window manager (openbox) on a 1024 x 600 Xvfb
# display the program starts for itself before its QApplication: a program of its own.
if(TARGET mainwindow)
    file(GLOB window_manager_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/x11/window_manager/*.cpp)
    add_executable(mainwindow_window_manager_tests ${window_manager_sources})
    target_link_libraries(mainwindow_window_manager_tests PRIVATE test_support mainwindow)
    ombrix_warnings(mainwindow_window_manager_tests)
    gtest_discover_tests(mainwindow_window_manager_tests DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS x11 ENVIRONMENT_MODIFICATION "QT_QPA_FONTDIR=set:/usr/share/fonts"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()
