/*
 * Turns the new-element window's list into elements of the designer state. BuildNewElement checks
 * the list, then runs TakeNewElementRows aside to charge every row against one decode budget and
 * decode it, and builds only when nothing was refused. BuildSegment makes one segment element
 * whose frames hold every row's bytes and bitmap. BuildPictures makes one picture element per row,
 * laid end to end on the timeline from the current frame. Both place and size the first state
 * through PlaceFirstState and NewElementSize, and both move each row's picture bytes out of the
 * list.
 */
#include "tools/new_element/new_element_build.h"

#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/helpers.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "document/timeline/frame_table.h"
#include "platform/bytes/saturating.h"
#include "platform/settings/ini_file.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Every number held as text, whether a setting or a row's delay, is read through the same
// conversion the ini file uses.
int ToInt(const QString& text) {
    return platform::IniTextToInt(text.toStdString());
}

// The last three characters of the file name, "bmp" for tiles and imported pictures.
QString RowExtension(const NewElementRow& row) {
    // Only the comparison with "bmp" uses this, so a longer extension is cut: "photo.jpeg" gives
    // "peg", which is not a BMP and gets converted.
    return row.FileName.isEmpty() ? QStringLiteral("bmp") : row.FileName.right(3);
}

// The look every new element gets: opacity in its first state and in its picture attributes,
// and the colour key when it has a transparent colour.
void ApplyLook(ElementRecord& record, int transparency) {
    record.AppliedTransparency = transparency;
    record.States.front().Transparency = transparency;
    record.ColourMatrix = TransparencyMatrix(transparency);
    ApplyPictureAttributes(record);
}

// The natural size and the centre keep the decoded picture's own size, while the first state's
// size may be scaled. For example, a 101 x 50 picture stretched to the stage still has its centre
// at 50, 25.
void PlaceFirstState(ElementRecord& record, const NewElementSettings& settings, const DesignerState& state,
                     int w, int h) {
    FrameState& first = record.States.front();
    first.Left = ToInt(settings.Left);
    first.Top = ToInt(settings.Top);
    NewElementSize(settings, w, h, state.CanvasSettings.Width, state.CanvasSettings.Height, first.Width,
                   first.Height);
    record.NaturalWidth = w;
    record.NaturalHeight = h;
    record.CentreX = w / 2;
    record.CentreY = h / 2;
}

// The size of a row's decoded picture; 0 x 0 for an empty row.
void PictureSize(GdiplusBitmap& bitmap, int& w, int& h) {
    w = bitmap.IsEmpty() ? 0 : bitmap.GetImageWidth();
    h = bitmap.IsEmpty() ? 0 : bitmap.GetImageHeight();
}

void BuildSegment(DesignerState& state, NewElementList& list, const NewElementSettings& settings,
                  std::vector<GdiplusBitmap>& pictures) {
    // The whole segment takes its transparent colour from the first row and its size from the
    // first picture alone, whatever the later rows hold.
    const int n = AllocateElementSlot(state);
    ElementRecord& record = state.Element(n);
    record.States.assign(1, FrameState{});
    const NewElementRow& first = list.Rows.front();
    record.TransparentColour = NewElementTransparentColour(settings.TransparentColour, first);
    int w = 0;
    int h = 0;
    PictureSize(pictures.front(), w, h);
    PlaceFirstState(record, settings, state, w, h);
    record.SegmentFrameCount = static_cast<int>(list.Rows.size());
    record.FirstFrame = state.CurrentFrame;
    // Made behind the last used frame, the segment still shows in its own frame rather than
    // getting a range that ends before it starts.
    record.LastFrame = std::max(UsedFrameCount(state), record.FirstFrame);
    ApplyLook(record, ToInt(settings.Transparency));
    // There is one state per frame from FirstFrame to LastFrame. With FirstFrame 3 and LastFrame
    // 7, the first state gets 4 copies, making 5.
    if (record.LastFrame > record.FirstFrame) {
        const FrameState copy = record.States.front();
        record.States.insert(record.States.end(), static_cast<size_t>(record.LastFrame - record.FirstFrame),
                             copy);
    }
    record.SegmentFrames.clear();
    record.SegmentDuration = 0;
    for (size_t r = 0; r < list.Rows.size(); ++r) {
        NewElementRow& row = list.Rows[r];
        AnimationFrame& frame = record.SegmentFrames.emplace_back();
        frame.Delay = ToInt(row.Delay);
        // Saturating, so a list of huge delays stops at the int range instead of wrapping to a
        // negative duration.
        record.SegmentDuration = platform::SaturatingAddInt(record.SegmentDuration, frame.Delay);
        frame.PictureBytes = std::move(row.Picture);
        // The bitmaps are indexed in step with the rows, so `pictures` must hold one entry per
        // row, as TakeNewElementRows returns it.
        TakeFramePicture(frame, std::move(pictures[r]));
    }
    record.Kind = KindSegment;
    record.Name = ElementKindName(KindSegment);
    if (settings.ExtendToLastFrame) {
        // This runs after the states were filled, so the extension starts from the states already
        // made.
        ExtendElementStates(state, n);
    }
    AddElementToLayer(state, n, state.NewElementLayer);
}

void BuildPictures(DesignerState& state, NewElementList& list, const NewElementSettings& settings,
                   std::vector<GdiplusBitmap>& pictures) {
    // `f` is the next free frame for the coming picture. `after` counts the rows still to be
    // placed behind this one: for three rows it is 2, then 1, then 0.
    int f = state.CurrentFrame;
    int after = static_cast<int>(list.Rows.size());
    for (size_t r = 0; r < list.Rows.size(); ++r) {
        NewElementRow& row = list.Rows[r];
        --after;
        const int n = AllocateElementSlot(state);
        ElementRecord& record = state.Element(n);
        record.States.assign(1, FrameState{});
        record.TransparentColour = NewElementTransparentColour(settings.TransparentColour, row);
        record.PictureBytes = std::move(row.Picture);
        int w = 0;
        int h = 0;
        PictureSize(pictures[r], w, h);
        TakeElementPicture(record, std::move(pictures[r]));
        PlaceFirstState(record, settings, state, w, h);
        ApplyLook(record, ToInt(settings.Transparency));
        record.Kind = KindPicture;
        record.Name = ElementKindName(KindPicture);
        const int span =
            PictureSpanWithinDraft(NewElementFrameSpan(ToInt(row.Delay), state.FrameRate), f, after);
        record.FirstFrame = f;
        // For example, a span of 3 starting at frame 10 covers frames 10 to 12, and the next row
        // then starts at 13.
        record.LastFrame = f + span - 1;
        AppendFrameCells(state, record.LastFrame - UsedFrameCount(state));
        const FrameState copy = record.States.front();
        // This replaces the single first state with one copy per spanned frame.
        record.States.assign(static_cast<size_t>(span), copy);
        AddElementToLayer(state, n, state.NewElementLayer);
        f = record.LastFrame + 1;
    }
    // Frame cells are drawn once, after every row was placed, rather than once per row.
    DrawFrameCells(state);
}

} // namespace

void NewElementSize(const NewElementSettings& settings, int w, int h, int stageWidth, int stageHeight,
                    int& width, int& height) {
    width = w;
    height = h;
    // Unset falls through to the default case below, so with Keep, Unset or a picture already the
    // stage's size, the own size stays.
    if (settings.Scaling == NewElementScaling::Keep || (w == stageWidth && h == stageHeight)) {
        return;
    }
    switch (settings.Scaling) {
    case NewElementScaling::Stretch:
        width = stageWidth;
        height = stageHeight;
        break;
    case NewElementScaling::Proportional:
        FitKeepAspect(w, h, stageWidth, stageHeight, width, height);
        break;
    case NewElementScaling::FixedWidth: {
        width = ToInt(settings.FixedWidth);
        // A picture that did not load has no aspect to keep.
        height = w > 0 && h > 0 ? static_cast<int>(std::trunc(width / (static_cast<double>(w) / h))) : 0;
        break;
    }
    default:
        break;
    }
}

int NewElementTransparentColour(const QString& choice, const NewElementRow& row) {
    if (choice == QStringLiteral("无")) {
        return -1;
    }
    if (choice == QStringLiteral("左上角色")) {
        // This works on a copy, so the row's own bytes stay in their format. A non-BMP picture is
        // converted first, and the colour is then read at pixel 0, 0.
        std::string bmp = row.Picture;
        if (RowExtension(row).compare(QStringLiteral("bmp"), Qt::CaseInsensitive) != 0) {
            ConvertImageBytes(row.Picture, PictureFormatBmp, bmp);
        }
        return DecodeBmp(bmp, 0, 0);
    }
    // Any other choice is the colour picker's number, read as text.
    return ToInt(choice);
}

int NewElementFrameSpan(int delay, int frameDuration) {
    if (frameDuration <= 0) {
        return 1;
    }
    // This is integer division with a floor of one. A delay of 250 with a 100 ms frame gives 2; a
    // delay of 50, or a negative one, gives 1.
    return std::max(delay / frameDuration, 1);
}

std::vector<GdiplusBitmap> TakeNewElementRows(const NewElementList& list, std::uint64_t memoryLimit,
                                              QString& refusal, const std::stop_token& stop) {
    // Two passes are made. Every row is measured and charged before the first decode, so a list
    // the budget cannot hold is refused before any memory goes to bitmaps.
    refusal.clear();
    // Each row measured once; all charged before any is decoded.
    std::vector<platform::MeasuredPicture> measured(list.Rows.size());
    std::vector<PictureCharge> charges(list.Rows.size());
    DecodeBudget budget(memoryLimit);
    for (size_t r = 0; r < list.Rows.size(); ++r) {
        // The empty frame a picture group may end with decodes to nothing.
        if (list.Rows[r].Picture.empty()) {
            continue;
        }
        measured[r] = platform::Measure(list.Rows[r].Picture);
        charges[r] = ChargePicture(measured[r].Bounds, budget, NewElementRowName(list, static_cast<int>(r)),
                                   list.Rows[r].Picture.size());
        if (!charges[r].Ok()) {
            refusal = QString::fromUtf8(kRowsRefusedMessage) + QString::fromStdString(charges[r].Message);
            return {};
        }
    }
    std::vector<GdiplusBitmap> pictures(list.Rows.size());
    for (size_t r = 0; r < list.Rows.size(); ++r) {
        if (list.Rows[r].Picture.empty()) {
            continue;
        }
        TakenPicture taken = DecodeChargedPicture(measured[r], list.Rows[r].Picture, charges[r],
                                                  NewElementRowName(list, static_cast<int>(r)), stop);
        // A stop returns no bitmaps while `refusal` stays cleared, which is how a caller tells a
        // cancel from a refusal.
        if (stop.stop_requested())
            return {};
        if (!taken.Charge.Ok()) {
            refusal = QString::fromUtf8(kRowsRefusedMessage) + QString::fromStdString(taken.Charge.Message);
            return {};
        }
        // An empty row keeps its default bitmap, which PictureSize reads as 0 x 0.
        pictures[r] = std::move(taken.Bitmap);
    }
    return pictures;
}

QString BuildNewElement(DesignerState& state, const NewElementList& list,
                        const NewElementSettings& settings) {
    // The copy is what the builders move from, so the caller's list keeps its pictures.
    NewElementList copy = list;
    return BuildNewElement(state, copy, settings);
}

QString BuildNewElement(DesignerState& state, NewElementList& list, const NewElementSettings& settings,
                        const platform::WorkProgress& progress, bool* cancelled) {
    if (cancelled != nullptr)
        *cancelled = false;
    if (list.Rows.empty()) {
        return QString::fromUtf8(kNoPicturesMessage);
    }
    if (settings.AsSegment && list.Rows.size() < 2) {
        return QString::fromUtf8(kTooFewFramesMessage);
    }
    // Every row becomes a decoded picture of its own: they are charged together before any is
    // decoded, and the elements keep them as they were decoded.
    // Decoded aside, borrowing the rows: the window is held by the progress window meanwhile, and a
    // cancel waits for the stopped decoding before the list is used again.
    struct Taken {
        std::vector<GdiplusBitmap> Pictures;
        QString Refused;
    };
    std::optional<Taken> taken = platform::RunBorrowingWorkAside(
        [&list, limit = DecodeBudgetSetting(state.IniPath)](std::stop_token stop) {
            Taken rows;
            rows.Pictures = TakeNewElementRows(list, limit, rows.Refused, stop);
            return rows;
        },
        progress);
    // No result means the work was cancelled. Nothing was built and the list's rows are untouched,
    // because nothing has moved from them yet.
    if (!taken) {
        if (cancelled != nullptr)
            *cancelled = true;
        return {};
    }
    // A refusal builds nothing, so no element slot is taken and the list keeps every picture.
    if (!taken->Refused.isEmpty()) {
        return taken->Refused;
    }
    std::vector<GdiplusBitmap>& pictures = taken->Pictures;
    if (settings.AsSegment) {
        BuildSegment(state, list, settings, pictures);
    } else {
        BuildPictures(state, list, settings, pictures);
    }
    return {};
}
