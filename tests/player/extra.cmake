# The sound tests load the sound plugin from its file, and read which libraries the player program
# loads at start; the signal test runs the real player program.
if(TARGET player_tests)
    add_dependencies(player_tests player_sound_plugin)
    target_compile_definitions(player_tests PRIVATE OMBRIX_SOUND_PLUGIN="$<TARGET_FILE:player_sound_plugin>")
    if(TARGET player)
        add_dependencies(player_tests player)
        target_compile_definitions(player_tests PRIVATE OMBRIX_PLAYER_PROGRAM="$<TARGET_FILE:player>")
    endif()
endif()

# The controller window framed by a real window manager (openbox) on the 1024 x 600 Xvfb display
# the designer's window-manager tests start for themselves: a program of its own, sharing their
# display and main().
if(TARGET player_core)
    set(window_manager_dir ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/x11/window_manager)
    file(GLOB player_window_manager_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/player/x11/window_manager/*.cpp)
    add_executable(player_window_manager_tests ${player_window_manager_sources}
        ${window_manager_dir}/display_with_window_manager.cpp ${window_manager_dir}/window_manager_main.cpp)
    target_include_directories(player_window_manager_tests PRIVATE ${window_manager_dir})
    target_link_libraries(player_window_manager_tests PRIVATE test_support player_core)
    ombrix_warnings(player_window_manager_tests)
    gtest_discover_tests(player_window_manager_tests DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS x11 ENVIRONMENT_MODIFICATION "QT_QPA_FONTDIR=set:/usr/share/fonts"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()
