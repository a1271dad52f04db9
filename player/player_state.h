#pragma once
// The player's program-wide variables, with their values at start. One PlayerState per run
// (tests make their own); the player's routines take it by reference.

#include "document/element_record.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QTemporaryDir;

// The stage as the player knows it: colour and size; the stage starts at the board's top left.
struct PlayerCanvas {
    int BackArgb = 0;   // background as ARGB
    int BackColour = 0; // background, 0x00BBGGRR
    int Width = 0;
    int Height = 0;
    int OriginX = 0;
    int OriginY = 0;
};

enum PlayStateValue : short {
    PlayStopped = 0,
    PlayPlaying = 1,
    PlayPaused = 2,
};

struct PlayerState {
    PlayerState();
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;
    ~PlayerState();

    // The frame the next tick draws, counted from 1; 0 before anything set it.
    int CurrentFrame = 0;
    // The sound bytes of the payload, without their tag.
    std::string SoundTrack;
    // Path of the MP3 file written for an MP3 track; empty for any other track.
    QString SoundTempPath;
    // The private folder that holds SoundTempPath; removed with its contents when reset.
    std::unique_ptr<QTemporaryDir> SoundTempFolder;
    PlayerCanvas CanvasSettings;
    int FrameCount = 0;
    float FrameRate = 0.0f;
    int PlayInterval = 0; // ms between frames; 0: the timer is not started again
    std::vector<ElementRecord> ElementList;
    int LayerCount = 1;
    int ElementSerial = 0;
    std::vector<LayerRecord> LayerTable{LayerRecord{}};
    std::vector<int> FreeSlots;
    QDateTime PlayStartTime;
    short PlayState = PlayStopped;

    // Element n (1-based); n must lie in 1..size.
    ElementRecord& Element(int n) { return ElementList.at(static_cast<size_t>(n) - 1); }
    const ElementRecord& Element(int n) const { return ElementList.at(static_cast<size_t>(n) - 1); }
    bool HasElement(int n) const { return n >= 1 && static_cast<size_t>(n) <= ElementList.size(); }
};
