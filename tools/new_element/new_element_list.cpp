/*
 * Keeps the new-element window's list of rows. It reads picture files into rows within a byte
 * limit, cuts a picture into BMP tiles, turns tiles or picture-group frames into rows, and edits
 * the list through delays, moves, deletes and clearing. Each row carries its 1-based place as
 * Index text, and list.Current is the selected place or -1. Appending, deleting and replacing each
 * set Current and Index as their steps describe. Swaps move contents but leave Index and Current
 * where they are.
 */
#include "tools/new_element/new_element_list.h"

#include "document/pictures/picture_file.h"
#include "document/pictures/picture_loading.h"
#include "platform/settings/ini_file.h"
#include "platform/threads/stop_steps.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

// An empty field, or one reading as 0 or less, such as "abc" if the ini conversion gives 0, yields
// no size.
std::optional<std::pair<int, int>> ParseTileSize(const QString& width, const QString& height) {
    if (width.isEmpty() || height.isEmpty()) {
        return std::nullopt;
    }
    const int w = platform::IniTextToInt(width.toStdString());
    const int h = platform::IniTextToInt(height.toStdString());
    if (w < 1 || h < 1) {
        return std::nullopt;
    }
    return std::pair{w, h};
}

long long TileCount(int pictureWidth, int pictureHeight, int tileWidth, int tileHeight) {
    if (tileWidth < 1 || tileHeight < 1 || pictureWidth < 1 || pictureHeight < 1) {
        return 0;
    }
    // This is ceiling division, so a partial tile counts. A picture 100 wide with tiles 30 wide
    // gives (100 + 29) / 30 = 4 across.
    const long long across = (static_cast<long long>(pictureWidth) + tileWidth - 1) / tileWidth;
    const long long down = (static_cast<long long>(pictureHeight) + tileHeight - 1) / tileHeight;
    return across * down;
}

// Tiles come in rows, left to right and then down. Each tile is a full tileWidth x tileHeight with
// black past the picture's edge. A `limit` of 0 sets no cap, and a tile whose BMP bytes come out
// empty is dropped, so the result can be shorter than TileCount.
std::vector<std::string> SplitPictureTiles(QImage picture, int tileWidth, int tileHeight, int startX,
                                           int startY, int limit, const std::stop_token& stop) {
    std::vector<std::string> tiles;
    if (tileWidth < 1 || tileHeight < 1 || picture.isNull()) {
        return tiles;
    }
    // Opaque as a BMP tile shows it, converted in place: a picture handed over costs no copy.
    picture.convertTo(QImage::Format_RGB32);
    const QImage& whole = picture;
    for (int y = std::max(startY, 0); y <= whole.height() - 1; y += tileHeight) {
        for (int x = std::max(startX, 0); x <= whole.width() - 1; x += tileWidth) {
            if (platform::StopAsked(stop, platform::StopStep::Frame)) {
                return tiles;
            }
            QImage tile(tileWidth, tileHeight, QImage::Format_RGB32);
            tile.fill(Qt::black);
            QPainter painter(&tile);
            // Source mode copies the picture's pixels over the black fill as they are, without
            // blending.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, whole, x, y, tileWidth, tileHeight);
            painter.end();
            std::string bytes = ImageToBmpBytes(tile);
            if (!bytes.empty()) {
                tiles.push_back(std::move(bytes));
            }
            if (limit > 0 && static_cast<int>(tiles.size()) >= limit) {
                return tiles;
            }
            // Past the int range the next step would wrap around to the start.
            if (x > whole.width() - 1 - tileWidth) {
                break;
            }
        }
        if (y > whole.height() - 1 - tileHeight) {
            break;
        }
    }
    return tiles;
}

PictureFileRows ReadPictureFileRows(const QStringList& paths, const QString& delay, std::uint64_t limit,
                                    std::uint64_t heldBytes, const std::stop_token& stop) {
    PictureFileRows read;
    for (const QString& path : paths) {
        // This is the budget left for this file. Since heldBytes grows with each file read, later
        // files get less, and once held reaches the limit they get 0.
        const std::uint64_t left = limit > heldBytes ? limit - heldBytes : 0;
        platform::NamedFileRead file = ReadPictureFile(path, left, stop);
        if (!file.Ok()) {
            read.Unreadable.push_back(path + QStringLiteral("（") + file.Reason + QStringLiteral("）"));
            continue;
        }
        heldBytes += file.Bytes->size();
        NewElementRow& row = read.Rows.emplace_back();
        row.Delay = delay;
        row.FileName = QFileInfo(path).fileName();
        row.Picture = std::move(*file.Bytes);
    }
    return read;
}

// A preview that reports a negative byte size counts as 0.
std::uint64_t HeldRowBytes(const NewElementRow& row) {
    return row.Picture.size() + static_cast<std::uint64_t>(std::max<qsizetype>(row.Preview.sizeInBytes(), 0));
}

std::uint64_t HeldPictureBytes(const NewElementList& list) {
    std::uint64_t held = 0;
    for (const NewElementRow& row : list.Rows)
        held += HeldRowBytes(row);
    return held;
}

QString RowPreviewRefusal(const NewElementList& list, int row) {
    if (row < 0 || row >= static_cast<int>(list.Rows.size()))
        return {};
    QString refusal = list.Rows[static_cast<size_t>(row)].PreviewRefusal;
    const QString& then = list.Rows[static_cast<size_t>(row)].PreviewName;
    // Rows move and are removed after their preview was made: the row is named by its place now.
    if (!then.isEmpty() && refusal.startsWith(then))
        refusal.replace(0, then.size(), QString::fromStdString(NewElementRowName(list, row)));
    return refusal;
}

void AppendRows(NewElementList& list, std::vector<NewElementRow> rows) {
    for (NewElementRow& row : rows) {
        // The number is the row's 1-based place after the rows already in the list, so appending 2
        // rows to 3 numbers them "4" and "5".
        row.Index = QString::number(list.Rows.size() + 1);
        list.Rows.push_back(std::move(row));
    }
    // The first row is selected only when nothing was, so appending never moves an existing
    // selection.
    if (list.Current < 0 && !list.Rows.empty()) {
        list.Current = 0;
    }
}

QStringList AddPictureFiles(NewElementList& list, const QStringList& paths, const QString& delay,
                            std::uint64_t limit) {
    PictureFileRows read = ReadPictureFileRows(paths, delay, limit, HeldPictureBytes(list));
    AppendRows(list, std::move(read.Rows));
    return read.Unreadable;
}

std::string NewElementRowName(const NewElementList& list, int row) {
    const bool inList = row >= 0 && row < static_cast<int>(list.Rows.size());
    return NewElementRowName(row, inList ? list.Rows[static_cast<size_t>(row)].FileName : QString());
}

std::string NewElementRowName(int row, const QString& fileName) {
    // `row` counts from 0, so row 0 of "a.png" is named "第 1 张图片“a.png”". A tile or group row has
    // no file name and gets no quoted part.
    std::string name = "第 " + std::to_string(row + 1) + " 张图片";
    if (!fileName.isEmpty()) {
        name += "“" + fileName.toStdString() + "”";
    }
    return name;
}

std::vector<NewElementRow> TileRows(std::vector<std::string> tiles, const QString& delay) {
    std::vector<NewElementRow> rows;
    for (std::string& tile : tiles) {
        NewElementRow& row = rows.emplace_back();
        // This is read after emplace_back, so the first row gets "1".
        row.Index = QString::number(rows.size());
        row.Delay = delay;
        row.Picture = std::move(tile);
    }
    return rows;
}

std::vector<NewElementRow> PictureGroupRows(std::vector<PictureGroupFrame> frames) {
    std::vector<NewElementRow> rows;
    for (PictureGroupFrame& frame : frames) {
        NewElementRow& row = rows.emplace_back();
        row.Index = QString::number(rows.size());
        row.Delay = QString::number(frame.Delay);
        row.Picture = std::move(frame.Picture);
    }
    return rows;
}

void ReplaceRows(NewElementList& list, std::vector<NewElementRow> rows) {
    list.Rows = std::move(rows);
    // Nothing is selected afterwards, even when rows came in.
    list.Current = -1;
}

void ReplaceWithTiles(NewElementList& list, std::vector<std::string> tiles, const QString& delay) {
    ReplaceRows(list, TileRows(std::move(tiles), delay));
}

void ReplaceWithPictureGroup(NewElementList& list, std::vector<PictureGroupFrame> frames) {
    ReplaceRows(list, PictureGroupRows(std::move(frames)));
}

// Places outside the list are skipped rather than refused.
void ApplyDelayToRows(NewElementList& list, const std::vector<int>& rows, const QString& delay) {
    for (int r : rows) {
        if (r >= 0 && r < static_cast<int>(list.Rows.size())) {
            list.Rows[static_cast<size_t>(r)].Delay = delay;
        }
    }
}

namespace {

// Every field but Index is swapped, so numbering stays by place. Current is not changed here, and
// a move past either end returns false with nothing swapped.
bool SwapWith(NewElementList& list, int other) {
    const int count = static_cast<int>(list.Rows.size());
    if (list.Current < 0 || list.Current >= count || other < 0 || other >= count) {
        return false;
    }
    NewElementRow& a = list.Rows[static_cast<size_t>(list.Current)];
    NewElementRow& b = list.Rows[static_cast<size_t>(other)];
    std::swap(a.Delay, b.Delay);
    std::swap(a.FileName, b.FileName);
    std::swap(a.Picture, b.Picture);
    std::swap(a.Preview, b.Preview);
    std::swap(a.PreviewRefusal, b.PreviewRefusal);
    std::swap(a.PreviewName, b.PreviewName);
    return true;
}

} // namespace

bool MoveEntryUp(NewElementList& list) {
    return SwapWith(list, list.Current - 1);
}

bool MoveEntryDown(NewElementList& list) {
    return SwapWith(list, list.Current + 1);
}

bool DeleteEntries(NewElementList& list, std::vector<int> rows) {
    const int count = static_cast<int>(list.Rows.size());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
               rows.end());
    if (rows.empty()) {
        return false;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Erasing from the highest place down keeps the lower places valid while the vector shrinks.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        list.Rows.erase(list.Rows.begin() + *r);
    }
    const int first = rows.front();
    const int left = static_cast<int>(list.Rows.size());
    // The selection goes to the first deleted place if a row now sits there, else to the row
    // before it, or -1 when the list is empty. For example, deleting places 1 and 3 of 5 rows
    // leaves 3, selects place 1 and renumbers places 1 and 2 as "2" and "3".
    if (first < left) {
        list.Current = first;
        for (int r = first; r < left; ++r) {
            list.Rows[static_cast<size_t>(r)].Index = QString::number(r + 1);
        }
    } else {
        list.Current = left > 0 ? first - 1 : -1;
    }
    return true;
}

void ClearEntries(NewElementList& list) {
    // With no row selected this does nothing, even when rows are listed.
    if (list.Current < 0) {
        return;
    }
    list.Rows.clear();
    list.Current = -1;
}
