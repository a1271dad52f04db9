#pragma once
// The sound plugin's file, carried inside the player program (made at build time by
// player/module.cmake), so that the exported player stays one file.

#include <string_view>

std::string_view SoundPluginImage();
