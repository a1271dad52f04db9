/*
 * Drives the property panel through real Qt widgets. The fixture builds the pane's frames with
 * fixed geometry, hands them to PropertyPanel along with the state and fake UI that PanelFixture
 * provides, and records every ChangeNotice the panel raises. Each test selects elements through
 * the fixture and calls Refresh or SelectionChanged. It then types, clicks or emits signals on the
 * panel's controls and checks both the widgets and the records in the state. Typed text is
 * committed with Return or focus loss, so the Enter helper does both steps the way a user would.
 */
#include "mainwindow/panels/property_panel.h"
#include "panel_fixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace panel_test;
using P = PropertyControl;

// The pane's frames as the window makes them, and the panel built into them.
struct PaneFixture : PanelFixture {
    // The default document has two elements: a rectangle, selected as 1, and a text, selected as
    // 2. The tests read Left 1, Top 2, last frame 3 and pen colour 0xFF back from the rectangle's
    // section, and "hello" from the text's.
    explicit PaneFixture(const std::vector<std::string>& sections =
                             {RectSection(1, 3,
                                          {{1, 2, 30, 20, 0xFF, 0xFF00, 0}, {3, 4, 30, 20}, {5, 6, 30, 20}}),
                              TextSection(1, 2, 0, "hello")})
        : PanelFixture(sections) {
        pane.resize(220, 700);
        container = new QFrame(&pane);
        container->setGeometry(6, 60, 207, 540);
        box = new QFrame(container);
        // The box is 776 high inside a 540-high container, so its rows can run past the frame and
        // the scroll bar has room to move it.
        box->setGeometry(3, 3, 184, 776);
        scroll = new QScrollBar(Qt::Vertical, container);
        pictureBox = new QFrame(box);
        // The three style frames overlap inside the box; the tests check that only the frame for
        // the selected element's kind is visible.
        pictureBox->setGeometry(0, 404, 184, 200);
        shapeBox = new QFrame(box);
        shapeBox->setGeometry(3, 385, 184, 200);
        textBox = new QFrame(box);
        textBox->setGeometry(3, 385, 184, 200);
        group = new QGroupBox(&pane);
        group->setGeometry(6, 620, 207, 66);
        // The box starts hidden; a Refresh with an element selected shows it again.
        box->hide();
        // The frames are passed as raw pointers whose parent is pane, so Qt deletes them together
        // with pane, not with the panel.
        panel = std::make_unique<PropertyPanel>(
            state, ui,
            PropertyPanel::Frames{&pane, container, box, scroll, pictureBox, shapeBox, textBox, group},
            nullptr);
        panel->Changed = [this](ChangeNotice n) {
            notices.push_back(n);
        };
        // The pane must be shown so that setFocus and key clicks reach the edits.
        pane.show();
    }
    // Text is typed into a LongLineEdit, which is reached through LongBox; every other edit is
    // reached through Box. In both paths the box takes focus, gets the text and receives Return,
    // which commits the value.
    void Enter(P control, const QString& text) {
        if (platform::LongLineEdit* edit = panel->LongBox(control)) {
            edit->setFocus();
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
            return;
        }
        QLineEdit* edit = panel->Box(control);
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Top-level widget that parents every frame built above.
    QWidget pane;
    QFrame* container = nullptr;
    QFrame* box = nullptr;
    QScrollBar* scroll = nullptr;
    QFrame* pictureBox = nullptr;
    QFrame* shapeBox = nullptr;
    QFrame* textBox = nullptr;
    QGroupBox* group = nullptr;
    // Declared after pane, so it is destroyed first, while the frames it points into still exist.
    std::unique_ptr<PropertyPanel> panel;
    // Every notice sent through the panel's Changed callback, in order.
    std::vector<ChangeNotice> notices;
};

TEST(PropertyPanelWidgets, RefreshFillsTheControlsAndShowsTheStyleFrameOfTheKind) {
    PaneFixture f;
    f.Select({1});
    f.panel->Refresh();
    EXPECT_TRUE(f.box->isVisibleTo(f.container));
    EXPECT_TRUE(f.shapeBox->isVisibleTo(f.box));
    EXPECT_FALSE(f.textBox->isVisibleTo(f.box));
    EXPECT_EQ(f.panel->Box(P::Left)->text(), QStringLiteral("1"));
    EXPECT_EQ(f.panel->Box(P::LastFrame)->text(), QStringLiteral("3"));
    EXPECT_EQ(f.panel->Picker(P::PenColour)->Colour(), 0xFF);
    EXPECT_EQ(f.panel->List(P::Hidden)->currentIndex(), 0);

    f.Select({2});
    f.panel->Refresh();
    EXPECT_FALSE(f.shapeBox->isVisibleTo(f.box));
    EXPECT_TRUE(f.textBox->isVisibleTo(f.box));
    EXPECT_EQ(f.panel->LongBox(P::Text)->text(), QStringLiteral("hello"));

    // SelectionChanged alone, with no Refresh, hides the whole box for this selection.
    f.Select({0});
    f.panel->SelectionChanged();
    EXPECT_FALSE(f.box->isVisibleTo(f.container));
}

TEST(PropertyPanelWidgets, EnterAndFocusLossApplyTypingDoesNot) {
    PaneFixture f;
    f.Select({1});
    f.panel->Refresh();
    f.Enter(P::Left, QStringLiteral("40"));
    EXPECT_EQ(f.state.Element(1).States[0].Left, 40);
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_TRUE(f.notices[0].Has(change::Redraw));

    QLineEdit* top = f.panel->Box(P::Top);
    top->setFocus();
    // The box already shows "2" and the click appends to it, so the text becomes "27" but stays
    // uncommitted.
    QTest::keyClicks(top, QStringLiteral("7"));
    EXPECT_EQ(f.state.Element(1).States[0].Top, 2); // typing alone applies nothing
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // A focus-out event commits the text like Return does, so Top goes from 2 to 27.
    QApplication::sendEvent(top, &out);
    EXPECT_EQ(f.state.Element(1).States[0].Top, 27);

    // The display-range check puts the old frame back into the box.
    f.Enter(P::FirstFrame, QStringLiteral("9"));
    // 9 is past the element's last frame 3, so the box shows 1 again and exactly one message is
    // raised.
    EXPECT_EQ(f.panel->Box(P::FirstFrame)->text(), QStringLiteral("1"));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("始显示帧不得大于末显示帧"));

    // A yes/no list applies the chosen item.
    emit f.panel->List(P::Hidden)->activated(1);
    EXPECT_EQ(f.state.Element(1).Hidden, 1);
}

TEST(PropertyPanelWidgets, SpinButtonsStepTheirBox) {
    PaneFixture f;
    f.Select({1});
    f.panel->Refresh();
    SpinEdit* width = f.panel->Spin(P::PenWidth);
    width->DownButton()->click(); // at its minimum 0
    EXPECT_EQ(width->Edit()->text(), QStringLiteral("0"));
    width->UpButton()->click();
    EXPECT_EQ(width->Edit()->text(), QStringLiteral("1"));
    EXPECT_EQ(f.state.Element(1).States[0].PenWidth, 1); // applied as Enter

    SpinEdit* canvas = f.panel->Spin(P::CanvasWidth);
    canvas->Edit()->setText(QStringLiteral("1"));
    // Stepping down from 1 leaves the canvas box at 1, whereas the pen width box stepped down to
    // 0.
    canvas->DownButton()->click();
    EXPECT_EQ(canvas->Edit()->text(), QStringLiteral("1"));
    canvas->UpButton()->click();
    EXPECT_EQ(canvas->Edit()->text(), QStringLiteral("2"));
    EXPECT_EQ(f.state.CanvasSettings.Width, 100); // the text only: the stage waits for Enter
    f.Enter(P::CanvasWidth, QStringLiteral("2"));
    EXPECT_EQ(f.state.CanvasSettings.Width, 2);
    ASSERT_FALSE(f.notices.empty());
    EXPECT_TRUE(f.notices.back().Has(change::Stage));
}

TEST(PropertyPanelWidgets, PickerDropsDownWithTheElementsAndSelectsOne) {
    PaneFixture f;
    f.state.CurrentTool = 20;
    DropDownCombo* picker = f.panel->ElementPicker();
    // The list is filled when it drops down, so the popup is opened and closed before the items
    // are counted.
    picker->showPopup();
    picker->hidePopup();
    ASSERT_EQ(picker->count(), 2);
    EXPECT_TRUE(picker->itemText(1).startsWith(QStringLiteral("t ")));
    // Activation alone selects element 2 and switches the visible style frame to text, with no
    // Refresh call.
    emit picker->activated(1);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{2});
    EXPECT_EQ(f.state.SelectedElement, 2);
    EXPECT_TRUE(f.textBox->isVisibleTo(f.box));

    // The layer list gains the layers there are; the last-frame list shows the frame count.
    f.state.LayerCount = 3;
    // The cast relies on the panel creating the layer and last-frame lists as DropDownCombo.
    auto* layers = static_cast<DropDownCombo*>(f.panel->List(P::Layer));
    layers->showPopup();
    layers->hidePopup();
    EXPECT_EQ(layers->count(), 3);
    auto* last = static_cast<DropDownCombo*>(f.panel->List(P::LastFrame));
    last->showPopup();
    last->hidePopup();
    ASSERT_EQ(last->count(), 1);
    EXPECT_EQ(last->itemText(0), QStringLiteral("5"));
}

// What a list that cannot be typed into draws: its item, or the text in place of one.
QString Drawn(const QComboBox* list) {
    // An index of -1 means no item is current. A face missing from the list, for example
    // NoSuchFace, must therefore show up through the placeholder text.
    return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

// The face list shows the text's own face, also one this machine lacks and the list so does not
// offer; editing the text's other properties through their controls leaves its face alone.
TEST(PropertyPanelWidgets, TheFaceListShowsTheTextsOwnFace) {
    PaneFixture f({TextSection(1, 2, 0, "lacking", "NoSuchFace"), TextSection(1, 2, 0, "listed", "Beta")});
    QComboBox* faces = f.panel->List(P::FontName);
    faces->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")}); // the installed faces
    struct Case {
        int element;
        const char* face;
    };
    // The sequence returns to element 1 after element 2. That checks that Beta's index is cleared
    // again and does not linger over the missing face.
    for (const Case& c : {Case{1, "NoSuchFace"}, Case{2, "Beta"}, Case{1, "NoSuchFace"}}) {
        SCOPED_TRACE(c.face);
        f.Select({c.element});
        f.panel->Refresh();
        EXPECT_EQ(Drawn(faces), QString::fromUtf8(c.face));
        // findText gives -1 for NoSuchFace and 1 for Beta, so the current index must match: no
        // item for the missing face, and the listed item otherwise.
        EXPECT_EQ(faces->currentIndex(), faces->findText(QString::fromUtf8(c.face)));
    }

    QComboBox* style = f.panel->List(P::FontStyle);
    style->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the panel
    // apply the style.
    emit style->activated(1);
    f.Enter(P::FontSize, QStringLiteral("20"));
    f.Enter(P::Text, QStringLiteral("changed"));
    f.panel->Picker(P::TextColour)->Choose(0x0000FF);
    f.Enter(P::Name, QStringLiteral("renamed"));
    const ElementRecord& e = f.state.Element(1);
    EXPECT_EQ(e.Text.FontStyle, 1);
    EXPECT_EQ(e.States[0].FontSize, 20);
    EXPECT_EQ(e.Text.Text, "changed");
    // None of the edits above went through the face list, so the missing face name stays on the
    // element.
    EXPECT_EQ(e.Text.FontName, "NoSuchFace");
    f.panel->Refresh();
    EXPECT_EQ(Drawn(faces), QStringLiteral("NoSuchFace"));

    // Choosing a listed face takes it.
    faces->setCurrentIndex(0);
    // Choosing a listed face applies the item's text, here Alpha.
    emit faces->activated(0);
    EXPECT_EQ(f.state.Element(1).Text.FontName, "Alpha");
    f.panel->Refresh();
    EXPECT_EQ(Drawn(faces), QStringLiteral("Alpha"));
}

// The bar moves the box by the rows it shows, not by its own height: at the end the text style's
// last row ends at the frame's bottom; halfway, the box is halfway there.
TEST(PropertyPanelWidgets, ScrollBarMovesThePanelInsideItsFrame) {
    PaneFixture f;
    // A 300-high frame is much shorter than the box, so the bar has a range to scroll.
    f.container->resize(f.container->width(), 300);
    f.Select({2});
    f.panel->Refresh();
    ASSERT_TRUE(f.textBox->isVisibleTo(f.box));
    const QWidget* last = f.panel->LongBox(P::Text);
    // The end of the rows is the bottom of the text box in box coordinates plus the margin. This
    // lies inside the box's 776 pixels, so the scroll distance comes from the rows and not from
    // the box height.
    const int rowsEnd = last->mapTo(f.box, QPoint(0, last->height())).y() + PropertyPanel::kRowsMargin;
    ASSERT_LT(rowsEnd, f.box->height());
    f.scroll->setValue(f.scroll->maximum());
    EXPECT_EQ(f.box->y(), PropertyScrollTop(rowsEnd, 300, f.scroll->maximum()));
    const int bottom = last->mapTo(f.container, QPoint(0, last->height())).y();
    // At the maximum, the last row's bottom lands inside the frame, no more than kRowsMargin above
    // its bottom edge.
    EXPECT_LE(bottom, 300);
    EXPECT_GE(bottom, 300 - PropertyPanel::kRowsMargin);
    f.scroll->setValue(51);
    EXPECT_EQ(f.box->y(), PropertyScrollTop(rowsEnd, 300, 51));
    f.scroll->setValue(1);
    // At a value of 1 the box still sits at the top of its frame.
    EXPECT_EQ(f.box->y(), 0);
}

} // namespace
