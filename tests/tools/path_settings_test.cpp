// Path settings: the path list, absolute and relative motion paths, the start point and the
// length from it.

#include "tools/path_settings/path_settings.h"
#include "tools/path_settings/path_settings_window.h"

#include "document/doc_fixture.h"
#include "platform/text/gbk.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// A document with a shape (target) centred at (10,10), whose first state the tests read as Left 3,
// Top 4. It also holds one path element named 路径 with its first state at (100,50), on frame 1 in
// layer 0, and target is the only selected element.
struct PathDoc : DocFixture {
    PathDoc() {
        target = AddShape(1, 1, 0, 3, 4);
        state.Element(target).CentreX = 10;
        state.Element(target).CentreY = 10;
        path = AllocateElementSlot(state);
        ElementRecord& p = state.Element(path);
        p.Kind = KindPath;
        p.Name = platform::QStringToGbk(QStringLiteral("路径"));
        p.States.front().Left = 100;
        p.States.front().Top = 50;
        // These points are 30 apart in x and 40 in y, so the segment is 50 long, the length
        // expected when the motion starts at point 1.
        p.PathPoints = {GpPointF{0.0f, 0.0f}, GpPointF{30.0f, 40.0f}};
        p.FirstFrame = p.LastFrame = 1;
        AddElementToLayer(state, path, 0);
        state.SelectionList = {target};
    }
    // The path's entry in the list, written as its name, a space, then its id.
    QString Item() const { return PathListItems(state).front(); }
    int target = 0;
    int path = 0;
};

} // namespace

// From these cases: the result is the text after the first start marker, cut at the end marker
// when one is given. An empty start reads from the beginning, and a missing start gives "". In
// "a]b[c" no "]" follows the "[", so the result is "".
TEST(ParsePathText, MarkersAsTheRoutineReadsThem) {
    EXPECT_EQ(ParsePathText("路径 65537", " "), "65537");
    EXPECT_EQ(ParsePathText("a b c", " "), "b c");
    EXPECT_EQ(ParsePathText("a[b]c", "[", "]"), "b");
    EXPECT_EQ(ParsePathText("abc", "", "c"), "ab");
    EXPECT_EQ(ParsePathText("abc", "x"), "");
    EXPECT_EQ(ParsePathText("a]b[c", "[", "]"), "");
}

TEST(PathSettings, ListsPathElementsByNameAndId) {
    PathDoc doc;
    const QStringList items = PathListItems(doc.state);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], QStringLiteral("路径 ") + QString::number(doc.state.Element(doc.path).Id));
    EXPECT_EQ(PathPointCount(doc.state, items[0]), 2);
    // The text after the first space here is "path 5", which is not an id, so no points are
    // counted.
    EXPECT_EQ(PathPointCount(doc.state, QStringLiteral("my path 5")), 0);
}

// In relative mode the path is moved so that its first point lies on the target's centre: (0,0)
// and (30,40) become (10,10) and (40,50). The target's Left and Top become 90 and 40, the path's
// first point (100,50) less that centre.
TEST(PathSettings, RelativeModeCentresTheTargetOnTheFirstPoint) {
    PathDoc doc;
    ASSERT_TRUE(ApplyPathSettings(doc.state, doc.target, doc.Item(), "1", false));
    const ElementRecord& e = doc.state.Element(doc.target);
    ASSERT_EQ(e.MotionPath.size(), 2u);
    EXPECT_FLOAT_EQ(e.MotionPath[0].X, 10.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[0].Y, 10.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[1].X, 40.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[1].Y, 50.0f);
    EXPECT_EQ(e.States.front().Left, 90);
    EXPECT_EQ(e.States.front().Top, 40);
    EXPECT_EQ(e.MotionPathRelative, 1);
    EXPECT_EQ(e.MotionPathLength, 50);
    EXPECT_EQ(e.MotionPathPointCount, 2);
    EXPECT_EQ(e.MotionPathStart, 1);
}

// In absolute mode the points are offset by the path element's Left and Top: (0,0) becomes
// (100,50) and (30,40) becomes (130,90). The target keeps Left 3 and Top 4.
TEST(PathSettings, AbsoluteModeLeavesTheTargetWhereItIs) {
    PathDoc doc;
    ASSERT_TRUE(ApplyPathSettings(doc.state, doc.target, doc.Item(), "1", true));
    const ElementRecord& e = doc.state.Element(doc.target);
    EXPECT_FLOAT_EQ(e.MotionPath[0].X, 100.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[0].Y, 50.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[1].X, 130.0f);
    EXPECT_FLOAT_EQ(e.MotionPath[1].Y, 90.0f);
    EXPECT_EQ(e.States.front().Left, 3);
    EXPECT_EQ(e.States.front().Top, 4);
    EXPECT_EQ(e.MotionPathRelative, 0);
    EXPECT_EQ(e.MotionPathLength, 50);
}

// Start point 2 is the last of the two points, so no length is left after it. A start of "0" is
// stored as 1.
TEST(PathSettings, StartPointOnTheLastPointGivesLengthZero) {
    PathDoc doc;
    ASSERT_TRUE(ApplyPathSettings(doc.state, doc.target, doc.Item(), "2", true));
    EXPECT_EQ(doc.state.Element(doc.target).MotionPathLength, 0);
    EXPECT_EQ(doc.state.Element(doc.target).MotionPathStart, 2);
    ASSERT_TRUE(ApplyPathSettings(doc.state, doc.target, doc.Item(), "0", true));
    EXPECT_EQ(doc.state.Element(doc.target).MotionPathStart, 1);
}

// The start point is written before the path is looked for; an id of no path changes nothing
// else.
TEST(PathSettings, UnknownIdWritesOnlyTheStartPoint) {
    PathDoc doc;
    // Renaming to "my path" leaves "path <id>" after the first space, which does not parse as an
    // id.
    doc.state.Element(doc.path).Name = "my path";
    const QString item = PathListItems(doc.state).front(); // "my path <id>": the id is unreadable
    EXPECT_EQ(PathPointCount(doc.state, item), 0);
    EXPECT_FALSE(ApplyPathSettings(doc.state, doc.target, item, "3", false));
    const ElementRecord& e = doc.state.Element(doc.target);
    EXPECT_EQ(e.MotionPathStart, 3);
    EXPECT_TRUE(e.MotionPath.empty());
    EXPECT_EQ(e.MotionPathRelative, 0);
    EXPECT_EQ(e.States.front().Left, 3);
    // No start point offered reads as 1.
    EXPECT_FALSE(ApplyPathSettings(doc.state, doc.target, item, "", false));
    EXPECT_EQ(e.MotionPathStart, 1);
}

// The window offers one path and one start entry per path point, and absolute is checked by
// default. OK applies to the first selected element, and Left 90 shows that relative mode was
// used. With no path to offer, OK leaves the dialog unaccepted.
TEST(PathSettingsWindow, FillsTheListsAndAppliesToTheFirstSelectedElement) {
    PathDoc doc;
    PathSettingsWindow window(doc.state);
    ASSERT_EQ(window.PathBox()->count(), 1);
    EXPECT_EQ(window.StartBox()->count(), 2);
    EXPECT_TRUE(window.AbsoluteButton()->isChecked());
    window.RelativeButton()->setChecked(true);
    window.PathSettingsOkClicked();
    EXPECT_EQ(doc.state.Element(doc.target).States.front().Left, 90);
    EXPECT_EQ(window.result(), QDialog::Accepted);

    DocFixture empty;
    PathSettingsWindow none(empty.state);
    EXPECT_EQ(none.PathBox()->count(), 0);
    none.PathSettingsOkClicked();
    EXPECT_NE(none.result(), QDialog::Accepted);
}
