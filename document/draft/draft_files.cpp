#include "document/draft/draft_files.h"
#include "document/draft/draft_budget.h"
#include "document/draft/draft_pictures.h"
#include "document/draft/refused_pictures.h"

#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "document/stage/document_hold.h"
#include "document/stage/drawing_switch.h"
#include "document/timeline/frame_table.h"
#include "platform/file_reasons/file_reasons.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <tuple>

namespace {

std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8);
}

QString DraftFolder(const DesignerState& state) {
    const std::string folder = platform::ReadIniValue(state.IniPath, Gbk("记录"), Gbk("草稿目录"), "");
    return folder.empty() ? platform::RunFolder() : platform::GbkToQString(folder);
}

void RememberDraftFolder(const DesignerState& state, const QString& file) {
    platform::WriteIniValue(state.IniPath, Gbk("记录"), Gbk("草稿目录"),
                            platform::QStringToGbk(FolderOfPath(file)));
}

// Shows the common file dialog for a draft; the chosen file, or an empty text when cancelled.
// The dialog is titled for what it does, whatever title the last command left on it.
QString ChooseDraftFile(DesignerState& state, platform::UiServices& ui, int kind) {
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.kind = kind;
    dialog.title = kind == 1 ? QStringLiteral("保存") : QStringLiteral("打开");
    dialog.defaultExtension = QString::fromUtf8(kDraftExtension);
    dialog.filter = QString::fromUtf8(kDraftFilter);
    dialog.initialFolder = DraftFolder(state);
    if (!ui.ShowFileDialog())
        return QString();
    return dialog.fileName;
}

void ReportOpenProblem(platform::UiServices& ui, const std::string& message, const std::string& detail,
                       const QString& file, const QString& reason) {
    qWarning("draft %s: %s", qUtf8Printable(file), detail.c_str());
    ui.MessageBox(QString::fromStdString(message), platform::MbIconError, QString::fromUtf8(kDraftErrorTitle),
                  platform::FileProblemDetail(file, reason));
}

// What was wrong with a draft that did not read, in the user's words.
QString DraftProblemReason(const DraftReadResult& result, bool packed) {
    switch (result.Problem) {
    case DraftProblem::Empty:
        if (!result.TooLarge.empty())
            return QStringLiteral("草稿太大，超出了可用的内存");
        return packed ? QStringLiteral("草稿数据已损坏") : QStringLiteral("不是草稿文件");
    case DraftProblem::Header:
        return QStringLiteral("草稿的文件头数据已损坏");
    case DraftProblem::Element:
        return QStringLiteral("草稿中的物体数据已损坏");
    case DraftProblem::None:
        break;
    }
    return {};
}

// Exactly `frames` used cells, whatever the table held before: the leading cells become frames
// (the table grows when it is too short), every cell behind them becomes empty.
void RebuildFrameTable(DesignerState& state, int frames) {
    ClearFrameCellMarks(state);
    auto& table = state.FrameTable;
    for (size_t i = 0; i < table.size(); ++i) {
        FrameCell& cell = table[i];
        cell.HasContent = i < static_cast<size_t>(frames) ? 1 : 0;
        if (cell.HasContent == 0) {
            cell.Selected = 0;
            cell.Mark = 0;
        }
    }
    if (table.size() < static_cast<size_t>(frames))
        AppendFrameCells(state, frames - static_cast<int>(table.size()));
}

void ApplyHeader(DesignerState& state, DraftDocument& document, DraftWindow* window) {
    const DraftHeader& h = document.Header;
    CanvasSettingsRecord& c = state.CanvasSettings;
    c.OriginX = h.OriginX;
    c.OriginY = h.OriginY;
    c.Width = h.Width;
    c.Height = h.Height;
    c.BackColour = h.BackColour;
    c.PictureWidth = h.PictureWidth;
    c.PictureHeight = h.PictureHeight;
    c.ShownWidth = h.ShownWidth;
    c.ShownHeight = h.ShownHeight;
    c.FitMode = h.FitMode;
    c.BackArgb = static_cast<int>(MakeArgb(c.BackColour));
    c.BackPictureBytes = std::move(document.BackPictureBytes);
    // The open picture belongs to the document being replaced.
    if (!c.BackPicture.IsEmpty())
        c.BackPicture.DisposeImage();
    // Decoded with the document's other pictures; shown only when the header fits it in.
    if (c.FitMode > 0 && !document.BackPicture.IsEmpty())
        c.BackPicture = std::move(document.BackPicture);
    if (c.BackBrush.IsEmpty())
        c.BackBrush.CreateSolidFill(static_cast<ARGB>(c.BackArgb));
    else
        c.BackBrush.SetSolidFillColor(static_cast<ARGB>(c.BackArgb));
    if (window != nullptr)
        window->ApplyDraftHeader(h);
    RebuildFrameTable(state, h.FrameCount);
}

// The state whose values the drawing objects start with: the one shown in `currentFrame`, or
// the first.
const FrameState& StartingState(const ElementRecord& record, int currentFrame) {
    size_t k = 0;
    if (record.FirstFrame <= currentFrame && currentFrame <= record.LastFrame)
        k = static_cast<size_t>(currentFrame - record.FirstFrame);
    return k < record.States.size() ? record.States[k] : record.States.front();
}

} // namespace

QString FolderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

namespace {

// BuildDraftElementObjects, with the pictures left as they are when they were loaded already.
void BuildElementObjects(ElementRecord& record, int currentFrame, bool loadPictures) {
    const short kind = record.Kind;
    if (kind == KindText || kind == KindControlText) {
        TextStyle& text = record.Text;
        CreateTextFont(text);
        text.TextBrush.CreateSolidFill(MakeArgb(text.TextColour));
    } else if (kind == KindPicture || kind == KindSegment) {
        if (loadPictures && kind == KindPicture) {
            LoadElementPicture(record);
        } else if (loadPictures) {
            for (AnimationFrame& frame : record.SegmentFrames)
                LoadFramePicture(frame);
        }
        // Neither the matrix nor the colour key is stored: made here like a new picture's.
        if (!record.States.empty())
            BuildPictureAttributes(record, StartingState(record, currentFrame).Transparency);
    } else if (kind < KindPicture && !record.States.empty()) {
        const FrameState& state = StartingState(record, currentFrame);
        record.Pen.CreatePen1(MakeArgb(state.PenColour), static_cast<float>(state.PenWidth), UnitWorld);
        // The renderer re-applies a colour only when a state asks for another one.
        record.RenderCache.AppliedPenColour = state.PenColour;
        record.RenderCache.AppliedBrushColour = state.BrushColour;
        record.Pen.SetPenDashStyle(record.PenType);
        // An arrow's head is filled with the plain brush whatever the brush type.
        if (record.BrushType == 1 || kind == KindArrow) {
            record.Brush.CreateSolidFill(MakeArgb(state.BrushColour));
        } else if (record.BrushType == 2 && record.States[0].Points.size() >= 2) {
            // The second colour is not stored in drafts: it reads as 0, opaque black.
            const PointList& ends = record.States[0].Points;
            record.GradientBrush.CreateLineBrush(ends[0], ends[1], MakeArgb(state.BrushColour),
                                                 MakeArgb(state.BrushColour2));
        }
    }
}

} // namespace

void BuildDraftElementObjects(ElementRecord& record, int currentFrame) {
    BuildElementObjects(record, currentFrame, true);
}

void BuildDraftObjectsOfElements(std::span<ElementRecord> records, int currentFrame,
                                 std::span<const DraftPictureMeasure> measures) {
    // A picture that does not decode stays empty; the player says nothing of it.
    DecodeElementPictures(records, measures);
    for (ElementRecord& record : records) {
        if (record.IsLive())
            BuildElementObjects(record, currentFrame, false);
    }
}

std::string PackDraftFile(const DesignerState& state, const DraftWindowValues& window) {
    return platform::PackBlock(DraftWriter(state, window));
}

std::vector<RefusedPicture> ApplyDraftDocument(DesignerState& state, DraftDocument document,
                                               DraftWindow* window) {
    // A document read and applied at once (not through ReadDraftFileAt) has its pictures decoded
    // here, before the open one is cleared.
    if (!document.PicturesDecoded)
        DecodeDraftPictures(document);
    DrawingOff(state);
    ClearDocument(state);
    DrawingOff(state); // clearing switches drawing on again; it stays off until the end

    std::vector<RefusedPicture> refused = std::move(document.UndecodedPictures);
    if (document.HasHeader)
        ApplyHeader(state, document, window);
    const int frames = UsedFrameCount(state);
    const int wanted = document.HasHeader ? document.Header.CurrentFrame : state.CurrentFrame;
    const int current = std::clamp(wanted, 1, std::max(frames, 1));

    // The pictures are in their records already: only the other drawing objects are made.
    for (ElementRecord& record : document.Elements) {
        if (record.IsLive())
            BuildElementObjects(record, current, false);
    }
    RestoreRefusedBytes(document, state.CanvasSettings.BackPictureBytes);
    refused.insert(refused.end(), std::make_move_iterator(document.RefusedPictures.begin()),
                   std::make_move_iterator(document.RefusedPictures.end()));
    std::stable_sort(refused.begin(), refused.end(), [](const RefusedPicture& a, const RefusedPicture& b) {
        return std::tie(a.Element, a.Frame) < std::tie(b.Element, b.Frame);
    });

    std::vector<int> released;
    AllocateElementSlots(state, std::move(document.Elements), [&](int n) {
        ElementRecord& slot = state.Element(n);
        if (!slot.IsLive()) {
            slot.NoHitTest = 1;
            slot.Kind = KindNone;
            released.push_back(n);
            return;
        }
        // Placing the element gives it the new-element defaults; the stored settings win.
        const int moveInterval = slot.MoveInterval;
        const int moveStep = slot.MoveStep;
        const int playCount = slot.PlayCount;
        AddUnlistedElementToLayer(state, n, slot.Layer);
        slot.MoveInterval = moveInterval;
        slot.MoveStep = moveStep;
        slot.PlayCount = playCount;
    });
    // Parked only now, so that no slot of this draft was handed out twice while reading it.
    state.FreeSlots.insert(state.FreeSlots.end(), released.begin(), released.end());

    state.CurrentFrame = current;
    if (static_cast<size_t>(current) <= state.FrameTable.size() &&
        state.FrameTable[current - 1].HasContent == 1)
        state.FrameTable[current - 1].Selected = 1;
    DrawFrameCells(state);
    if (window != nullptr)
        window->LayOutStage();
    DrawingOn(state);
    return refused;
}

DraftFileOutcome SaveDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                           const platform::WorkProgress& progress,
                           const std::function<void(std::uint64_t)>& textTaken) {
    const QString file = ChooseDraftFile(state, ui, 1);
    if (file.isEmpty())
        return DraftFileOutcome::Cancelled;
    RememberDraftFolder(state, file);
    // The text is written aside from the document itself (a copy would cost as much as the text),
    // the document held still meanwhile, and its fingerprint taken in the same pass. A cancel
    // before the file is written leaves the old file as it was.
    const DraftWindowValues values = window.WindowValues();
    const DraftHeader header = DocumentDraftHeader(state, values);
    const DraftHeader fingerprintHeader = DocumentFingerprintHeader(state, values.FrameRateText);
    const size_t fingerprintElements = DocumentFingerprintElements(state);
    std::optional<std::optional<FingerprintedDraftText>> written;
    {
        const DocumentHold hold(state);
        written = platform::RunBorrowingWorkAside(
            [&](std::stop_token stop) {
                return WriteFingerprintedDraftText(header, fingerprintHeader,
                                                   state.CanvasSettings.BackPictureBytes, state.ElementList,
                                                   fingerprintElements, std::move(stop));
            },
            progress);
    }
    if (!written || !*written)
        return DraftFileOutcome::Cancelled;
    if (textTaken)
        textTaken((*written)->Fingerprint);
    // Packing (the long part) works on the text alone: it owns it.
    std::optional<std::string> packed = platform::RunWorkAside(
        [text = std::move((*written)->Text)](std::stop_token stop) {
            return platform::PackBlock(text, std::move(stop));
        },
        progress);
    written.reset();
    if (!packed)
        return DraftFileOutcome::Cancelled;
    std::string logReason = "the draft is too large to pack";
    errno = 0;
    if (packed->empty() || !platform::WriteWholeFile(file, *packed, logReason)) {
        const int error = errno;
        qWarning("draft %s: %s", qUtf8Printable(file), logReason.c_str());
        const QString reason = packed->empty() ? QStringLiteral("草稿太大，无法打包")
                                               : platform::WriteProblemReason(file, error, packed->size());
        ui.MessageBox(QString::fromUtf8("保存失败！"), platform::MbIconError, QString::fromUtf8("错误"),
                      platform::FileProblemDetail(file, reason));
        return DraftFileOutcome::SaveFailed;
    }
    ui.MessageBox(QString::fromUtf8("保存成功！"), platform::MbIconInformation, QString());
    return DraftFileOutcome::Saved;
}

DraftFileOutcome OpenDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                           const platform::WorkProgress& progress) {
    const QString file = ChooseDraftFile(state, ui, 0);
    if (file.isEmpty())
        return DraftFileOutcome::Cancelled;
    RememberDraftFolder(state, file);
    DraftReadRules rules;
    rules.MemoryBudget = DecodeBudgetSetting(state.IniPath);
    // Reading and unpacking build a document of their own, aside from the live one, which is
    // replaced only once the whole file was read: a cancel until then changes nothing.
    std::optional<DraftFileRead> read = platform::RunWorkAside(
        [file, rules](std::stop_token stop) { return ReadDraftFileAt(file, rules, std::move(stop)); },
        progress);
    if (!read)
        return DraftFileOutcome::Cancelled;
    if (!read->Refusal.isEmpty()) {
        ReportOpenProblem(ui, kDraftHeaderMessage, read->RefusalDetail, file, read->Refusal);
        return DraftFileOutcome::OpenFailed;
    }
    DraftReadResult& result = read->Result;
    if (!result.Ok()) {
        ReportOpenProblem(ui, result.UserMessage(), result.Detail, file,
                          DraftProblemReason(result, read->Packed));
        return DraftFileOutcome::OpenFailed;
    }
    const std::vector<RefusedPicture> refused =
        ApplyDraftDocument(state, std::move(result.Document), &window);
    // Told once, after the document is open.
    if (!refused.empty()) {
        qWarning("draft %s: %zu pictures left out", qUtf8Printable(file), refused.size());
        ui.MessageBox(RefusedPicturesMessage(refused), platform::MbIconWarning,
                      QString::fromUtf8(kRefusedPicturesTitle));
    }
    return DraftFileOutcome::Opened;
}
