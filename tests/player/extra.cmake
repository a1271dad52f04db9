# The signal test runs the real player program.
if(TARGET player AND TARGET player_tests)
    add_dependencies(player_tests player)
    target_compile_definitions(player_tests PRIVATE OMBRIX_PLAYER_PROGRAM="$<TARGET_FILE:player>")
endif()
