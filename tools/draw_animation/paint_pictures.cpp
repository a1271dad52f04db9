// The painting window's pictures: import, save and the preview.
#include "tools/draw_animation/paint_session.h"

#include "tools/draw_animation/paint_session_detail.h"

#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "platform/files/named_file.h"
#include "platform/files/whole_file.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <climits>
#include <optional>
#include <stop_token>

// ---- Pictures and preview ----

namespace {

// A picture chosen to import: decoded, or why the file was not read.
struct ChosenPaintPicture {
    // False when the file could not be read; Reason then says why.
    bool Read = false;
    QString Reason;
    OutsidePicture Decoded;
};

} // namespace

// Returns true only when a picture became the live shape.
bool ImportPaintPicture(PaintSession& s, std::uint64_t memoryLimit) {
    platform::FileDialogState& dialog = s.Ui.FileDialog();
    dialog.kind = 0;
    dialog.title = "导入图片";
    dialog.filter = "图片(*.*)|*.bmp;*jpg;*.gif";
    if (!s.Ui.ShowFileDialog()) {
        return false;
    }
    // Read and decoded aside, the window answering; 取消 stops the work and imports nothing.
    // Charged to the user's limit and decoded once: the live shape keeps the decoded picture, which
    // every redraw draws, and not the file's bytes.
    std::optional<ChosenPaintPicture> chosen = ReadChosenFileAside(
        dialog.fileName, memoryLimit, ChosenFileKind::Picture,
        [memoryLimit, what = PictureFileName(dialog.fileName)](platform::NamedFileRead&& file,
                                                               std::stop_token stop) {
            // Runs on the worker. It decodes only a file that was read, within a budget of
            // memoryLimit, and passes the stop token so 取消 ends decoding early.
            ChosenPaintPicture picture;
            picture.Reason = file.Reason;
            picture.Read = file.Ok();
            if (picture.Read) {
                DecodeBudget budget(memoryLimit);
                picture.Decoded = DecodeOutsidePicture(*file.Bytes, budget, what, QSize(), stop);
            }
            return picture;
        },
        platform::WorkProgressDialog(QStringLiteral("正在读取图片……")).Callback());
    // No result, or a stopped decode, returns quietly with no message.
    if (!chosen || chosen->Decoded.Charge.Refusal == PictureRefusal::Stopped)
        return false;
    if (!chosen->Read) {
        s.Ui.MessageBox("无法读取图片文件：" + dialog.fileName + "\n" + chosen->Reason, 16, "错误：");
        return false;
    }
    OutsidePicture& decoded = chosen->Decoded;
    const PictureCharge& charge = decoded.Charge;
    // Sizes beyond int are refused, because the shape stores them in int fields.
    if (!charge.Ok() || charge.Width > INT_MAX || charge.Height > INT_MAX) {
        s.Ui.MessageBox("无法导入图片：" + dialog.fileName + "\n" + QString::fromStdString(charge.Message),
                        16, "错误：");
        return false;
    }
    PaintShape picture;
    picture.Kind = ShapePicture;
    // For pictures, Right and Bottom carry width and height, which NormalisedBounds and DrawShape
    // expect.
    picture.Right = static_cast<int>(charge.Width);
    picture.Bottom = static_cast<int>(charge.Height);
    picture.Image = std::move(decoded.Image);
    s.LiveShape() = std::move(picture);
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    s.Unstored = true;
    return true;
}

void SavePaintPicture(PaintSession& s) {
    platform::FileDialogState& dialog = s.Ui.FileDialog();
    dialog.kind = 1;
    dialog.filter = "位图文件(*.bmp)|*.bmp";
    dialog.defaultExtension = "bmp";
    if (!s.Ui.ShowFileDialog()) {
        return;
    }
    // Writes the canvas pixels as BMP. The overlay is never part of them.
    if (!platform::WriteWholeFile(dialog.fileName, s.Canvas.Picture())) {
        s.Ui.MessageBox("无法保存图片：" + dialog.fileName, 16, "错误：");
    }
}

void PreviewButtonClicked(PaintSession& s) {
    if (!s.Previewing) {
        // Fewer than two frames is refused with a message.
        if (FrameCount(s) < 2) {
            s.Ui.MessageBox("没有可预览的动画", 16, "错误：");
            return;
        }
        // The preview ends on the last frame; strokes not yet stored go into their frame first.
        if (s.Unstored) {
            ModifyDrawFrame(s);
        }
        // PlayFrame starts at 0, so the first tick shows frame 1.
        s.PlayFrame = 0;
        s.PlayCount = FrameCount(s);
        ClearPaintCellSelection(s);
        s.Previewing = true;
        s.Host.SetPreviewRunning(true, 1);
        return;
    }
    s.Previewing = false;
    s.Host.SetPreviewRunning(false, 0);
    // Frames may have been removed while playing, so the frame shown is clamped to what exists.
    const int last = std::min(s.PlayCount, FrameCount(s));
    RefreshDrawCanvas(s, last);
    s.CurrentFrame = last;
    s.Host.CanvasChanged();
}

void PreviewTimerTick(PaintSession& s) {
    s.PlayFrame += 1;
    // Past the end the preview stops. PreviewButtonClicked takes its stop branch because
    // Previewing is still true.
    if (s.PlayFrame > s.PlayCount || s.PlayFrame > FrameCount(s)) {
        PreviewButtonClicked(s);
        return;
    }
    s.Cells[static_cast<size_t>(s.PlayFrame) - 1].State = 2;
    if (s.PlayFrame > 1) {
        // The frame shown before reverts to state 1 as the next takes state 2.
        s.Cells[static_cast<size_t>(s.PlayFrame) - 2].State = 1;
    }
    s.Host.SetCurrentFrameText(QString::number(s.PlayFrame));
    // The next tick comes after this frame's own delay.
    s.Host.SetPreviewInterval(s.Frames[static_cast<size_t>(s.PlayFrame) - 1].Delay);
    RedrawDrawTimeline(s);
    s.Host.CanvasChanged();
}

const std::string* PreviewPicture(const PaintSession& s) {
    // Null unless a preview is running on a frame that exists. The pointer stays valid only while
    // s.Frames is unchanged.
    if (!s.Previewing || s.PlayFrame < 1 || s.PlayFrame > FrameCount(s)) {
        return nullptr;
    }
    return &s.Frames[static_cast<size_t>(s.PlayFrame) - 1].Picture;
}
