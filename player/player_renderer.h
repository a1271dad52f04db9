#pragma once
// The player's frame drawing: the whole stage drawn afresh into a stage-sized back buffer.
// Pictures are decoded once, when the renderer is made; a frame only draws.
//
// This is the player's own small form of the frame renderer: background, the shapes, pictures,
// animation segments and texts of every layer in drawing order, directional movement and
// timed rotation, with PlayInterval as the time per frame.

#include "player/player_state.h"

#include <QImage>

#include <vector>

class PlayerRenderer {
public:
    // Decodes the pictures of every element of `state`.
    explicit PlayerRenderer(const PlayerState& state);

    // Draws frame `frame` into `backBuffer` (made stage-sized when it is not). Frame states of
    // moving elements get their position for the frame, as the designer's renderer writes them.
    void Render(PlayerState& state, int frame, QImage& backBuffer) const;

private:
    struct Pictures {
        QImage picture;              // kind 12
        std::vector<QImage> segment; // kind 13, one per segment picture
    };
    std::vector<Pictures> pictures_; // by element number - 1
};

// The point `distance` pixels from (x, y) in compass direction `degrees` (0 up, 90 right),
// truncated toward zero.
void PointInDirection(int x, int y, int distance, float degrees, int& outX, int& outY);
