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
