// The save writes the draft text aside in one pass that also takes the document's fingerprint:
// the text is the file's byte for byte, the fingerprint the one the document has, and a stop
// gives nothing. While the text is written the document is held still: the drawing timer
// renders nothing, and drawing goes on once the hold ends.
#include "doc_fixture.h"

#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/elements/element_slots.h"
#include "document/stage/document_hold.h"
#include "document/stage/stage_view.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stop_token>

namespace {

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(OMBRIX_TEST_DATA) + "/document/draft/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The golden draft as the designer opens it.
void OpenGolden(DocFixture& f) {
    DraftReadResult read = ReadDraftText(ReadFixture("golden.txt"));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    ApplyDraftDocument(f.state, std::move(read.Document), nullptr);
}

// A picture larger than the slices the writer copies in, so that its bytes cross them.
std::string LargeBmp() {
    QImage image(2400, 2400, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    return PictureFileBytes(image, "BMP");
}

const DraftWindowValues kWindow{180, 250, 518, 422, "12.5"};

std::optional<FingerprintedDraftText> WriteOf(const DesignerState& state, std::stop_token stop = {}) {
    return WriteFingerprintedDraftText(DocumentDraftHeader(state, kWindow),
                                       DocumentFingerprintHeader(state, kWindow.FrameRateText),
                                       state.CanvasSettings.BackPictureBytes, state.ElementList,
                                       DocumentFingerprintElements(state), std::move(stop));
}

std::uint64_t FingerprintOf(const DesignerState& state) {
    return DraftTextFingerprint(DocumentFingerprintHeader(state, kWindow.FrameRateText),
                                state.CanvasSettings.BackPictureBytes, state.ElementList,
                                DocumentFingerprintElements(state));
}

TEST(DraftSaveAside, OnePassWritesTheFilesTextAndTheDocumentsFingerprint) {
    enum class Extra { None, LargePictureAndBackground, ReleasedSlotAtTheEnd };
    for (const Extra extra : {Extra::None, Extra::LargePictureAndBackground, Extra::ReleasedSlotAtTheEnd}) {
        SCOPED_TRACE(static_cast<int>(extra));
        DocFixture f;
        OpenGolden(f);
        if (extra == Extra::LargePictureAndBackground) {
            const std::string bmp = LargeBmp();
            ASSERT_GT(bmp.size(), size_t{16} << 20);
            CreateElement(f.state, {bmp});
            f.state.CanvasSettings.BackPictureBytes = bmp;
        } else if (extra == Extra::ReleasedSlotAtTheEnd) {
            // Added and released again: the file keeps the slot, the fingerprint leaves it out.
            CreateElement(f.state, {SolidPngBytes(Qt::red, 8, 8)});
            ReleaseElementSlot(f.state, static_cast<int>(f.state.ElementList.size()));
            ASSERT_FALSE(f.state.ElementList.back().IsLive());
        }
        const std::optional<FingerprintedDraftText> written = WriteOf(f.state);
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->Text == DraftWriter(f.state, kWindow));
        EXPECT_EQ(written->Fingerprint, FingerprintOf(f.state));
    }
}

TEST(DraftSaveAside, AStopGivesNothing) {
    DocFixture f;
    OpenGolden(f);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(WriteOf(f.state, stop.get_token()));
}

// The save's text is written while the progress callback turns the program's events: the
// drawing timer ticks there, and must not render (it moves elements along their paths).
TEST(DraftSaveAside, TheDrawingWaitsWhileTheTextIsWrittenAndGoesOnAfter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DocFixture f;
    f.state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    OpenGolden(f);
    StageView view(f.state);
    view.ConnectTimer();
    view.RecreateBackBuffer(200, 150);
    f.timer.Fire();
    ASSERT_EQ(f.state.DrawingEnabled, 1);

    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {dir.filePath(QStringLiteral("held.dcg"))};
    struct Window : DraftWindow {
        DraftWindowValues WindowValues() const override { return kWindow; }
        void ApplyDraftHeader(const DraftHeader&) override {}
        void LayOutStage() override {}
    } window;
    int reports = 0;
    int heldReports = 0;
    std::uint64_t rendersDuring = 0;
    const std::uint64_t rendersBefore = f.state.RenderCount;
    const platform::WorkProgress progress = [&](double) {
        ++reports;
        if (!DocumentHold::Held(f.state))
            return true;
        ++heldReports;
        // What the progress window's events would run: the drawing timer, asked to draw at once.
        f.state.DrawTimer->SetInterval(1);
        view.DrawingTimerTick();
        rendersDuring = std::max(rendersDuring, f.state.RenderCount - rendersBefore);
        return true;
    };
    std::uint64_t taken = 0;
    ASSERT_EQ(SaveDraft(f.state, ui, window, progress, [&](std::uint64_t print) { taken = print; }),
              DraftFileOutcome::Saved);
    EXPECT_GT(heldReports, 0);
    EXPECT_LT(heldReports, reports); // the packing reads the text alone: the document is free again
    EXPECT_EQ(rendersDuring, 0u);
    EXPECT_EQ(taken, FingerprintOf(f.state));
    EXPECT_FALSE(DocumentHold::Held(f.state));
    // Drawing goes on where it was on, at once.
    EXPECT_EQ(f.timer.Interval(), 1);
    const std::uint64_t rendersAfter = f.state.RenderCount;
    f.timer.Fire();
    EXPECT_GT(f.state.RenderCount, rendersAfter);
}

} // namespace
