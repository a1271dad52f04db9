#pragma once
// Pictures an opened draft leaves out: the name and reason the user reads, those that did not
// decode, their bytes put back for saving, and the one message after the open.

#include "document/draft/draft_document.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// "第 3 个元素的图片", "第 3 个元素的第 2 张动画段图片", or for element 0 "背景图片".
std::string RefusedPictureName(int element, int frame);

// The reason for a picture whose header read but whose data did not: "<name>已损坏，无法解码。",
// or, when the memory it needs cannot be had, that it is too large for it, with the sizes.
std::string UndecodedPictureReason(int element, int frame, std::string_view bytes);

// Puts the bytes the reader set aside back where they were read from (the background's into
// `backPictureBytes`), once nothing will decode them: the document keeps them for saving and
// shows none of them.
void RestoreRefusedBytes(DraftDocument& document, std::string& backPictureBytes);

// The message after opening a draft with pictures left out: which ones and why, a line each
// (the first kListedRefusedPictures of them); empty when there are none.
inline constexpr size_t kListedRefusedPictures = 10;
QString RefusedPicturesMessage(const std::vector<RefusedPicture>& refused);
inline constexpr const char* kRefusedPicturesTitle = "警告：";
