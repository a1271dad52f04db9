#include "tools/new_element/new_element_aside.h"

#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "platform/pictures/picture_bounds.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The box a preview is decoded toward: the preview box for a larger picture; none for one that
// fits, which keeps its own pixels rather than being enlarged.
QSize PreviewFit(std::string_view picture, QSize box) {
    const platform::PictureBounds bounds = platform::MeasurePicture(picture);
    const bool larger = bounds.Readable && (bounds.Width > static_cast<std::uint64_t>(box.width()) ||
                                            bounds.Height > static_cast<std::uint64_t>(box.height()));
    return larger ? box.expandedTo(QSize(1, 1)) : QSize();
}

QString CannotRead(const QString& path, const QString& why) {
    return QStringLiteral("无法读取图片：") + path + (why.isEmpty() ? QString() : QLatin1Char('\n') + why);
}

} // namespace

void MakeRowPreviews(std::vector<NewElementRow>& rows, QSize box, std::uint64_t limit,
                     std::uint64_t heldBytes, int firstRow, const std::stop_token& stop) {
    // Every row's bytes are held together with the list's while the previews are made.
    std::uint64_t held = heldBytes;
    for (const NewElementRow& row : rows)
        held += row.Picture.size();
    for (size_t i = 0; i < rows.size() && !stop.stop_requested(); ++i) {
        NewElementRow& row = rows[i];
        const std::string name = NewElementRowName(firstRow + static_cast<int>(i), row.FileName);
        // What is held beside this row is taken first, so that a refusal names it.
        DecodeBudget budget(limit);
        budget.Take(std::min(held - row.Picture.size(), limit));
        const OutsidePicture shown =
            DecodeOutsidePicture(row.Picture, budget, name, PreviewFit(row.Picture, box), stop);
        if (shown.Charge.Ok()) {
            row.Preview = shown.Image;
            held += static_cast<std::uint64_t>(std::max<qsizetype>(row.Preview.sizeInBytes(), 0));
        } else {
            row.PreviewRefusal = QString::fromStdString(shown.Charge.Message);
            row.PreviewName = QString::fromStdString(name);
        }
    }
}

PictureFileRows ChosenPictureRow(const QString& path, platform::NamedFileRead read, const QString& delay,
                                 QSize box, std::uint64_t limit, std::uint64_t heldBytes, int row,
                                 const std::stop_token& stop) {
    PictureFileRows made;
    if (!read.Ok()) {
        made.Unreadable.push_back(path + QStringLiteral("（") + read.Reason + QStringLiteral("）"));
        return made;
    }
    NewElementRow& added = made.Rows.emplace_back();
    added.Delay = delay;
    added.FileName = QFileInfo(path).fileName();
    added.Picture = std::move(*read.Bytes);
    MakeRowPreviews(made.Rows, box, limit, heldBytes, row, stop);
    return made;
}

SplitRows SplitPictureRows(const QString& path, platform::NamedFileRead read, int tileWidth, int tileHeight,
                           const QString& delay, QSize box, std::uint64_t limit,
                           const std::stop_token& stop) {
    SplitRows split;
    const auto refuse = [&split](QString message, int flags) {
        split.Message = std::move(message);
        split.Flags = flags;
        return std::move(split);
    };
    if (!read.Ok())
        return refuse(CannotRead(path, read.Reason), 16);
    // The picture and its tiles are held together while it is cut: one budget charges both.
    DecodeBudget budget(limit);
    OutsidePicture picture = DecodeOutsidePicture(*read.Bytes, budget, PictureFileName(path), QSize(), stop);
    read.Bytes.reset();
    if (!picture.Charge.Ok())
        return refuse(CannotRead(path, QString::fromStdString(picture.Charge.Message)), 16);
    const long long count = TileCount(picture.Image.width(), picture.Image.height(), tileWidth, tileHeight);
    if (count > kMaxTiles)
        return refuse(QString::fromUtf8(kTooManyTilesMessage), 64);
    // Every tile is a full picture of the typed size, padded where the picture ends: a huge tile
    // size on a small picture must not take the machine's memory.
    const std::uint64_t tileBytes = static_cast<std::uint64_t>(count) *
                                    static_cast<std::uint64_t>(tileWidth) *
                                    static_cast<std::uint64_t>(tileHeight) * 4u;
    if (!budget.Take(tileBytes))
        return refuse(
            QString::fromStdString(TooLargeText("分割后的图片", tileBytes, budget.Limit(), budget.Used())),
            16);
    std::vector<std::string> tiles =
        SplitPictureTiles(std::move(picture.Image), tileWidth, tileHeight, 0, 0, 0, stop);
    if (stop.stop_requested())
        return split; // cancelled: the window drops it
    if (static_cast<long long>(tiles.size()) != count)
        return refuse(CannotRead(path, QString()), 16);
    split.Rows = TileRows(std::move(tiles), delay);
    MakeRowPreviews(split.Rows, box, limit, 0, 0, stop);
    return split;
}

GroupRows ReadPictureGroupRows(const QString& path, QSize box, std::uint64_t limit,
                               const std::stop_token& stop) {
    GroupRows read;
    const PictureGroupLimits limits;
    // No larger than a group can be.
    platform::NamedFileRead file = platform::ReadNamedFile(
        path, static_cast<std::uint64_t>(limits.maxFileBytes), platform::NamedFileReading{stop, {}});
    if (!file.Ok()) {
        read.Message = "读取图片组文件失败！\n" + file.Reason.toStdString();
        return read;
    }
    PictureGroupReadResult group = ReadPictureGroup(*file.Bytes, limits);
    file.Bytes.reset();
    if (!group.Ok) {
        read.Message = std::move(group.Message);
        return read;
    }
    read.Ok = true;
    read.Rows = PictureGroupRows(std::move(group.Frames));
    MakeRowPreviews(read.Rows, box, limit, 0, 0, stop);
    return read;
}
