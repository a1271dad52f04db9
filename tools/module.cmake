# The player program writer needs the built player's image.
include(${CMAKE_SOURCE_DIR}/resources/player_image.cmake)
