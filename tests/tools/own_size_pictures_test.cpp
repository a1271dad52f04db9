// The tool windows show a picture at its own size in pixels, whatever resolution its file
// declares: the new-element window's preview and the element it makes, 绘制动画's imported
// picture, the background remover's canvas, and the export preview of a stage whose background
// is shown without scaling.

#include "document/pictures/decode_budget.h"
#include "document/render_test_fixture.h"
#include "export_fixture.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "support/dpi_pictures.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/draw_animation/paint_session.h"
#include "tools/export/frame_rendering.h"
#include "tools/export/preview_window.h"
#include "tools/new_element/new_element_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Unlike anything the widget styles draw.
constexpr QRgb kMagenta = qRgb(255, 0, 255);
// The picture's own size in pixels; every check below compares a measured extent with these,
// allowing 1 pixel of slack wherever a widget grab is measured.
constexpr int kWidth = 40;
constexpr int kHeight = 24;

// Writes a kWidth by kHeight magenta picture in the case's format and declared resolution, named
// picture.png, .jpg or .bmp. The name comes from indexing extensions with the format's enum value,
// so that enum's order has to match the array. The path is returned even when the write fails; the
// failure is recorded by EXPECT_TRUE.
QString WritePicture(const QTemporaryDir& dir, const DpiPictureCase& c) {
    static const char* const extensions[] = {"png", "jpg", "bmp"};
    const QString path =
        dir.filePath(QStringLiteral("picture.%1").arg(extensions[static_cast<int>(c.format)]));
    EXPECT_TRUE(platform::WriteWholeFile(path, DpiPictureBytes(c.format, c.dpi, kWidth, kHeight, kMagenta)));
    return path;
}

// Returns the first push button among all the window's descendants whose text matches exactly, or
// null when there is none.
QPushButton* ButtonNamed(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

TEST(OwnSizePictures, NewElementPreviewAndElementTakeThePicturePixels) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = WritePicture(dir, c);
        RenderFixture doc;
        platform::FakeUiServices ui;
        // The chooser lambda answers the window's own picture chooser with the written path, so no
        // dialog is shown.
        NewElementWindow window(doc.state, &ui, nullptr, [path](QWidget*) { return QStringList{path}; });
        window.show();
        QPushButton* add = ButtonNamed(window, QStringLiteral("添加单张"));
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(ui.messages.empty());
        // ColourExtent gives the rectangle that holds the magenta pixels. No widget style draws
        // that colour, so the rectangle is the shown picture, whatever resolution the file
        // declares.
        const QRect preview = ColourExtent(window.Preview()->grab().toImage(), kMagenta);
        EXPECT_NEAR(preview.width(), kWidth, 1);
        EXPECT_NEAR(preview.height(), kHeight, 1);

        // 不缩放 is the window's first choice.
        QTest::mouseClick(ButtonNamed(window, QStringLiteral("确定")), Qt::LeftButton);
        // The click on 确定 must add exactly one element. Its natural width and first state size
        // must equal the file's pixels, not a size scaled from the declared resolution.
        ASSERT_EQ(doc.state.ElementList.size(), 1u);
        const ElementRecord& e = doc.state.Element(1);
        EXPECT_EQ(e.NaturalWidth, kWidth);
        EXPECT_EQ(e.States.at(0).Width, kWidth);
        EXPECT_EQ(e.States.at(0).Height, kHeight);
        // Render(1) draws frame 1 into the view's back buffer, so the drawn element is measured as
        // well as its stored size.
        doc.Render(1);
        const QRect drawn = ColourExtent(*doc.view.BackBuffer(), kMagenta);
        EXPECT_NEAR(drawn.width(), kWidth, 1);
        EXPECT_NEAR(drawn.height(), kHeight, 1);
    }
}

TEST(OwnSizePictures, DrawAnimationImportsThePictureAtItsPixels) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The paint session is driven without a window: DrawWindowCreated prepares it first, then
        // ImportPaintPicture takes the queued file answer and decodes it under the default budget.
        PaintHost host;
        platform::FakeUiServices ui;
        PaintSession s{host, ui};
        DrawWindowCreated(s);
        ui.fileDialogAnswers.push_back(WritePicture(dir, c));
        ASSERT_TRUE(ImportPaintPicture(s, DefaultDecodeBudget()));
        EXPECT_EQ(s.LiveShape().Right, kWidth);
        EXPECT_EQ(s.LiveShape().Bottom, kHeight);
        const QRect drawn = ColourExtent(s.Canvas.Image(), kMagenta);
        // An exact rectangle from the origin shows that the picture is placed at (0,0), unscaled.
        EXPECT_EQ(drawn, QRect(0, 0, kWidth, kHeight));
    }
}

TEST(OwnSizePictures, BackgroundRemoverShowsTheLoadedPictureAtItsPixels) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DocFixture doc;
        platform::FakeUiServices ui;
        background_remover::RemoverMemory memory;
        // Only the Ui service is filled in; the window reports through it and takes the file
        // answer from it.
        background_remover::RemoverServices services;
        services.Ui = &ui;
        background_remover::BackgroundRemoverWindow window(doc.state, memory, services);
        window.show();
        ui.fileDialogAnswers.push_back(WritePicture(dir, c));
        QTest::mouseClick(ButtonNamed(window, QStringLiteral("载入背景")), Qt::LeftButton);
        ASSERT_TRUE(ui.messages.empty());
        // Background() is the loaded image itself and must hold magenta exactly over its kWidth by
        // kHeight pixels; the grab of the whole window then measures what is actually shown.
        EXPECT_EQ(ColourExtent(window.Background(), kMagenta), QRect(0, 0, kWidth, kHeight));
        // What the window shows: the background canvas beside the white foreground.
        const QRect shown = ColourExtent(window.grab().toImage(), kMagenta);
        EXPECT_NEAR(shown.width(), kWidth, 1);
        EXPECT_NEAR(shown.height(), kHeight, 1);
    }
}

TEST(OwnSizePictures, ExportPreviewShowsAnUnscaledBackgroundAtItsPixels) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        DraftHeader h;
        // The board is 60 by 40, larger than the 40 by 24 picture, so a stretched background would
        // show a magenta extent of the board's size instead.
        h.BoardWidth = h.Width = 60;
        h.BoardHeight = h.Height = 40;
        h.BackColour = 0xFFFFFF;
        h.PictureWidth = kWidth;
        h.PictureHeight = kHeight;
        h.FitMode = 1;
        h.CurrentFrame = 1;
        h.FrameCount = 1;
        h.HasFrameRateText = true;
        h.FrameRateText = "10";
        ExportFixture f(WriteDraftText(h, DpiPictureBytes(c.format, c.dpi, kWidth, kHeight, kMagenta), {}));
        FrameCache cache;
        FrameRenderRequest request;
        request.Kind = {2, true};
        // RenderAllFrames has to finish with Done before the preview is built, because
        // PreviewWindow shows only what the cache already holds.
        ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
        platform::FakeUiServices ui;
        PreviewWindow preview(cache, ui);
        const QRect shown = ColourExtent(preview.Board()->pixmap().toImage(), kMagenta);
        EXPECT_NEAR(shown.width(), kWidth, 1);
        EXPECT_NEAR(shown.height(), kHeight, 1);
    }
}
