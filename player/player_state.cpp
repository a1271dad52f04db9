/*
 * Defined here, where QTemporaryDir is complete, because unique_ptr needs that to destroy it.
 */
#include "player/player_state.h"

#include <QTemporaryDir>

PlayerState::PlayerState() = default;
PlayerState::~PlayerState() = default;
