#pragma once
// Drawing of pictures (kind 12) and animation segments (kind 13): stretched to the element's
// rectangle, with opacity and a transparent colour through the element's image attributes,
// turned by the frame's angle, the direction of travel or (segments) a timed rotation.

#include "document/element_record.h"

struct RenderPass;

// Kinds 12 and 13. True when the picture was drawn turned (its Bounds then hold where).
bool DrawPictureElement(RenderPass& pass, ElementRecord& e, int stateIndex);

// Draws the element's picture (or segment picture `segmentIndex`, 1-based, when above 0) at its
// displayed size, turns it by `angle` about the element's centre into pass.rotated (the element's
// TurnedPicture, made again only when its source, size, angle or key colour changed) and stores
// where it lies in pass.rotatedRect, the element's Bounds and the angles. False when the
// picture could not be made (nothing is drawn then).
bool ElementOffscreenPicture(RenderPass& pass, float angle, ElementRecord& e, int stateIndex,
                             int segmentIndex = 0);
