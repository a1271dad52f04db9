#pragma once
// What the new-element window's buttons make aside, in one piece of work with the read: rows with
// their bytes and their previews, each preview decoded once at the size of the preview box and
// kept, so that choosing a row later shows it at once and the window's thread never decodes. The
// work owns copies of what it needs (the limit, what the list already holds) and hands back
// rows; the window's thread applies them.

#include "document/pictures/picture_group.h"
#include "platform/files/named_file.h"
#include "tools/new_element/new_element_list.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

// Decodes each row's preview through the picture door, fitted into `box` when larger (a smaller
// picture keeps its own pixels), charged to `limit` with what is held beside it: `heldBytes` the
// list keeps already, every row's bytes, and the previews made before it. A refused preview keeps
// why (PreviewRefusal), naming the row as `firstRow` + its place numbers it (from 0).
void MakeRowPreviews(std::vector<NewElementRow>& rows, QSize box, std::uint64_t limit,
                     std::uint64_t heldBytes, int firstRow, const std::stop_token& stop = {});

// One chosen picture file's row, the file read as `read` (its bytes or the reader's reason), its
// preview made; or the file in Unreadable with the reason ("/a/b.png（文件不存在）").
PictureFileRows ChosenPictureRow(const QString& path, platform::NamedFileRead read, const QString& delay,
                                 QSize box, std::uint64_t limit, std::uint64_t heldBytes, int row,
                                 const std::stop_token& stop = {});

// A picture cut into tiles of `tileWidth` x `tileHeight`, as rows with their previews; or the
// message to show instead (with its message-box flags).
struct SplitRows {
    std::vector<NewElementRow> Rows;
    QString Message;
    int Flags = 0;
};

// The picture file at `path`, read as `read`, decoded and charged with its tiles to `limit`.
SplitRows SplitPictureRows(const QString& path, platform::NamedFileRead read, int tileWidth, int tileHeight,
                           const QString& delay, QSize box, std::uint64_t limit,
                           const std::stop_token& stop = {});

// A picture group file's frames as rows with their previews; or the message to show instead.
struct GroupRows {
    std::vector<NewElementRow> Rows;
    std::string Message;
    bool Ok = false;
};
GroupRows ReadPictureGroupRows(const QString& path, QSize box, std::uint64_t limit,
                               const std::stop_token& stop = {});
