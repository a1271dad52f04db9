// The dash style of a drawn line, arrow or freehand shape is stored with the element, so a saved
// and reopened drawing shows the same dashes.
#include "stage_fixture.h"

#include "document/draft/draft_files.h"

#include <gtest/gtest.h>

namespace {

// Reads the document back from the bytes a save writes, replacing it.
void SaveAndReopen(DesignerState& state) {
    const std::string packed = PackDraftFile(state, DraftWindowValues{});
    ASSERT_FALSE(packed.empty());
    DraftReadResult read = ReadDraftFile(packed);
    ASSERT_EQ(read.Problem, DraftProblem::None) << read.Detail;
    ApplyDraftDocument(state, std::move(read.Document), nullptr);
}

QImage StageImage(const StageFixture& f) {
    return f.view.BackBuffer()->copy();
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(StagePenType, EveryPenTypeOfLinesArrowsAndFreehandSurvivesSaveAndReopen) {
    StageFixture f;
    SetPenThickness(f.state, 2);
    const int types = static_cast<int>(PenTypeItems().size());
    for (int type = 0; type < types; ++type) {
        SetPenType(f.state, type);
        const int y = 6 + type * 12;
        f.Tool(KindArrow);
        f.Drag({{4, y}, {40, y}});
        f.Tool(KindLine);
        f.Drag({{46, y}, {70, y + 4}});
        f.Tool(KindPolyline);
        f.Drag({{74, y}, {84, y + 4}, {96, y}});
    }
    ASSERT_EQ(f.Live().size(), static_cast<size_t>(3 * types));
    for (size_t i = 0; i < f.Live().size(); ++i) {
        EXPECT_EQ(f.state.Element(f.Live()[i]).PenType, static_cast<int>(i / 3)) << "element " << i;
    }
    f.Render(1);
    const QImage drawn = StageImage(f);

    SaveAndReopen(f.state);
    f.Render(1);
    EXPECT_EQ(DifferingPixels(StageImage(f), drawn), 0);

    // The dashes are really there: the same drawing in solid lines looks different.
    for (int n : f.Live()) {
        f.state.Element(n).PenType = 0;
        f.Rebuild(n);
    }
    f.Render(1);
    EXPECT_GT(DifferingPixels(StageImage(f), drawn), 0);
}
