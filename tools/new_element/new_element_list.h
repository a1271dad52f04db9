#pragma once
// The list of the new-element window ("新建动画元素") without its widgets: one row per picture,
// each with its "索引", "延迟" and "文件名" cells and the picture's bytes, and the routines that add,
// cut, import, move and remove rows. The window shows the rows and forwards its buttons here.

#include "document/pictures/picture_group.h"
#include "platform/files/named_file.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

struct NewElementRow {
    QString Index;    // "索引": the number the row got when it was added
    QString Delay;    // "延迟": ms as decimal text, read back when the elements are built
    QString FileName; // "文件名": name with extension; empty for tiles and imported pictures
    std::string Picture;
    // What the preview box shows of it, made once aside when the row was added: the picture fitted
    // into the box, or why it is not shown (naming the row as PreviewName did then).
    QImage Preview;
    QString PreviewRefusal;
    QString PreviewName;
};

struct NewElementList {
    std::vector<NewElementRow> Rows;
    int Current = -1; // the current row, -1 when none
};

// The message shown when a tile size is missing or unusable.
inline constexpr const char* kTileSizeMessage = "请输入分割后图片宽度和高度。";
// A split is refused past this many tiles: each tile is a picture of its own.
inline constexpr int kMaxTiles = 10000;
inline constexpr const char* kTooManyTilesMessage = "分割后的图片太多，请输入更大的分块宽度和高度。";

// The two tile-size texts read as whole numbers; nothing when either is empty, not a number, 0 or
// negative (the stepping over the picture needs both at least 1).
std::optional<std::pair<int, int>> ParseTileSize(const QString& width, const QString& height);

// The number of tiles of w x h that SplitPictureTiles gives for a `pictureWidth` x
// `pictureHeight` picture; 0 for a tile size below 1.
long long TileCount(int pictureWidth, int pictureHeight, int tileWidth, int tileHeight);

// Cuts a decoded picture into tiles of tileWidth x tileHeight in reading order (rows top to
// bottom, each left to right), starting at (startX, startY), as BMP file bytes. Every tile has the
// full tile size; where it reaches past the picture it is black. A positive `limit` stops after
// that many tiles. No tiles for a null picture or a tile size below 1. A stop asked of `stop` ends
// the cutting between tiles, with the tiles cut so far.
std::vector<std::string> SplitPictureTiles(QImage picture, int tileWidth, int tileHeight, int startX = 0,
                                           int startY = 0, int limit = 0, const std::stop_token& stop = {});

// How a refusal names row `row` (from 0): "第 3 张图片", with the file name when it has one
// ("第 3 张图片“c.png”").
std::string NewElementRowName(const NewElementList& list, int row);
// The same for row `row` of the given file name (empty: none).
std::string NewElementRowName(int row, const QString& fileName);

// Rows read from picture files, not yet in a list, and the files that could not be read, each
// with the reason ("/a/b.png（文件不存在）").
struct PictureFileRows {
    std::vector<NewElementRow> Rows;
    QStringList Unreadable;
};

// Reads picture files as ReadPictureFile does: a file that is no picture by its head is not read
// past it, and the files' bytes together, with `heldBytes` the rows already hold, stay within
// `limit` (the decoding memory limit, which charges a picture's bytes beside its pixels).
// "延迟" is the given text, "文件名" the path's file name.
PictureFileRows ReadPictureFileRows(const QStringList& paths, const QString& delay, std::uint64_t limit,
                                    std::uint64_t heldBytes = 0, const std::stop_token& stop = {});

// The picture bytes the rows hold, with their previews.
std::uint64_t HeldPictureBytes(const NewElementList& list);
// The same for one row.
std::uint64_t HeldRowBytes(const NewElementRow& row);

// Why row `row`'s preview is not shown, naming the row by its place now.
QString RowPreviewRefusal(const NewElementList& list, int row);

// Appends rows, "索引" each row's number in the list. When no row was current, row 0 becomes
// current.
void AppendRows(NewElementList& list, std::vector<NewElementRow> rows);

// ReadPictureFileRows and AppendRows at once; the files that could not be read.
QStringList AddPictureFiles(NewElementList& list, const QStringList& paths, const QString& delay,
                            std::uint64_t limit = platform::kNoFileSizeLimit);

// The tiles as rows numbered from 1, each with the given delay.
std::vector<NewElementRow> TileRows(std::vector<std::string> tiles, const QString& delay);
// The frames of a picture group as rows numbered from 1, each with its own delay.
std::vector<NewElementRow> PictureGroupRows(std::vector<PictureGroupFrame> frames);
// Replaces the whole list with the rows; no row is current.
void ReplaceRows(NewElementList& list, std::vector<NewElementRow> rows);

// TileRows (PictureGroupRows) and ReplaceRows at once.
void ReplaceWithTiles(NewElementList& list, std::vector<std::string> tiles, const QString& delay);
void ReplaceWithPictureGroup(NewElementList& list, std::vector<PictureGroupFrame> frames);

// Writes the delay text into the "延迟" cell of every listed row.
void ApplyDelayToRows(NewElementList& list, const std::vector<int>& rows, const QString& delay);

// Swap the current row's delay, file name and picture with the row above (below); "索引" and the
// current row stay. False when there is no such neighbour.
bool MoveEntryUp(NewElementList& list);
bool MoveEntryDown(NewElementList& list);

// Removes the given rows; renumbers the rows from the first removed one on and makes that row
// current, or the one before it when the removed rows were the last. False when none is given.
bool DeleteEntries(NewElementList& list, std::vector<int> rows);

// Empties the list when a row is current.
void ClearEntries(NewElementList& list);
