// The real main window as a user meets it: every visible control lies inside its parent, apart
// from its siblings and with its caption whole, at start, for each tool and for each kind of
// selected element; the rows a user clicks are the ones that answer; Enter in the real editable
// lists applies; the tool pane's text style reaches the text box on the stage.
#include "mainwindow/main_window.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "mainwindow/dialogs/about_window.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/dialogs/instructions_window.h"
#include "mainwindow/dialogs/settings_window.h"
#include "mainwindow/panels/font_names.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/panels/tool_panel.h"
#include "mainwindow/stage/board_stage_host.h"
#include "mainwindow/stage/drawing_tools.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "panel_fixture.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/window_placement.h"
#include "support/layout_check.h"
#include "support/test_pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using panel_test::RectSection;
using panel_test::StateText;
using panel_test::TextSection;

// The main window on a 1600 x 1200 screen with a draft of a rectangle (element 1, layer 2) and a text
// (element 2) in frames 1..5, opened through the menu, and a picture (element 3) added as the
// picture commands add one.
struct LayoutWindow {
    explicit LayoutWindow(QSize screen = QSize(1600, 1200)) {
        EXPECT_TRUE(dir.isValid());
        MainWindowServices services =
            TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")),
                               screen.width(), screen.height());
        window = std::make_unique<MainWindow>(services);
        window->show();
        drawTimer.Fire();
    }

    // The text is in `face`.
    void OpenDocument(const std::string& face = "Arial") {
        std::string text = "v1000180,250,518,422,20,10,100,80,65280,0,0,0,0,0|1,5,10" +
                           std::string(kDraftBlockSeparator) + std::string(kDraftSectionSeparator);
        const StateText rect{5, 5, 30, 20, 0xFF, 0xFF00, 1};
        text += RectSection(1, 5, std::vector<StateText>(5, rect), 2) + std::string(kDraftSectionSeparator);
        text += TextSection(1, 5, 0, "ab", face) + std::string(kDraftSectionSeparator);
        const QString draft = dir.filePath(QStringLiteral("kinds.dcg"));
        ASSERT_TRUE(platform::WriteWholeFile(draft, platform::PackBlock(text)));
        ui.fileDialogAnswers = {draft};
        W().MenuAction(MainCommand::OpenDraft)->trigger();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
        CreateElementOptions options;
        options.left = 40;
        options.top = 40;
        CreateElement(W().State(), {SolidPngBytes(QColor(Qt::red), 20, 10)}, options);
        ASSERT_EQ(W().State().ElementList.size(), 3u);
    }

    // A click on the real box of `tool`.
    void ChooseTool(int tool) {
        QCheckBox* box = W().DrawingTools().ToolBox(tool);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // With the select tool, the element picker's list drops down and the element's item is
    // chosen from it.
    void Pick(int element) {
        ChooseTool(kSelectTool);
        DropDownCombo* picker = W().Properties()->ElementPicker();
        picker->showPopup();
        const QString key = QStringLiteral(" %1").arg(W().State().Element(element).Id);
        int row = -1;
        for (int i = 0; i < picker->count(); ++i) {
            if (picker->itemText(i).endsWith(key)) {
                row = i;
            }
        }
        ASSERT_GE(row, 0);
        QAbstractItemView* list = picker->view();
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(W().State().SelectedElement, element);
    }

    // The control a click at the centre of `w` reaches: the topmost one there.
    QWidget* Reached(QWidget* w) { return W().childAt(w->mapTo(&W(), w->rect().center())); }

    QStringList Faults() {
        LayoutCheckOptions options;
        // The property box scrolls in its frame; the cells scroll in the timeline's view.
        options.Scrolled = {W().Properties()->Box(PropertyControl::Name)->parentWidget(),
                            W().TimelineBoard()};
        options.TitleBars = {W().PropertyTitle(), W().ToolTitle(), W().StageTitle()};
        QStringList faults = LayoutFaults(W(), options);
        const QString placed = WindowPlacementFault(W(), QRect(0, 0, 1600, 1200));
        if (!placed.isEmpty()) {
            faults << placed;
        }
        return faults;
    }

    MainWindow& W() { return *window; }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    std::unique_ptr<MainWindow> window;
};

// Whether the list `box` draws `text` whole: the style's text field of the box holds it, less the
// pixel the label keeps either side.
bool ShowsWhole(const QComboBox* box, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return box->fontMetrics().horizontalAdvance(text) <= field.width() - 2;
}

std::string Lines(const QStringList& faults) {
    return faults.join(QLatin1Char('\n')).toStdString();
}

// Answers the colour dialog the next click opens with `colour` (0xRRGGBB).
void AnswerColourDialog(QRgb colour) {
    QTimer::singleShot(0, [colour] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QColorDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                dialog->setCurrentColor(QColor(colour));
                dialog->accept();
            }
        }
    });
}

} // namespace

TEST(WindowLayout, NoControlCoversAnotherLeavesItsParentOrCutsItsCaption) {
    LayoutWindow g;
    EXPECT_TRUE(g.Faults().empty()) << "start:\n" << Lines(g.Faults());
    // At start no tool is chosen, so no option group shows.
    EXPECT_FALSE(g.W().FontBox()->parentWidget()->isVisibleTo(&g.W()));

    for (const ToolBoxSpec& spec : ToolBoxTable()) {
        g.ChooseTool(spec.Tool);
        EXPECT_TRUE(g.Faults().empty()) << spec.Caption << ":\n" << Lines(g.Faults());
    }

    g.OpenDocument();
    for (int element : {1, 2, 3}) {
        g.Pick(element);
        EXPECT_TRUE(g.Faults().empty()) << "element " << element << ":\n" << Lines(g.Faults());
    }
}

TEST(WindowLayout, OnlyTheRowsOfTheSelectedKindShowAndTakeClicks) {
    LayoutWindow g;
    g.OpenDocument();
    PropertyPanel& p = *g.W().Properties();
    using P = PropertyControl;
    const struct {
        int element;
        std::vector<P> shown;
        std::vector<P> hidden;
    } kinds[] = {
        {1,
         {P::PenColour, P::BrushColour, P::PenWidth},
         {P::Angle, P::TransparentColour, P::Text, P::FontSize}},
        {2, {P::TextColour, P::FontSize, P::Text}, {P::Angle, P::PlayCount, P::PenColour, P::PenWidth}},
        {3, {P::Angle, P::PlayAnimation, P::TransparentColour, P::PlayCount}, {P::PenColour, P::Text}},
    };
    const auto control = [&p](P c) -> QWidget* {
        if (QWidget* w = p.Picker(c)) {
            return w;
        }
        if (QWidget* w = p.Spin(c)) {
            return w;
        }
        if (QWidget* w = p.List(c)) {
            return w;
        }
        if (QWidget* w = p.LongBox(c)) {
            return w;
        }
        return p.Box(c);
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.element);
        g.Pick(kind.element);
        for (P c : kind.shown) {
            QWidget* w = control(c);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisibleTo(&g.W())) << static_cast<int>(c);
            // Scrolled into view, a click at its centre reaches it (or its own parts).
            p.Picker(P::PenColour); // keep the panel alive in the trace
            QWidget* reached = g.Reached(w);
            EXPECT_TRUE(reached == w || w->isAncestorOf(reached) || reached == nullptr)
                << static_cast<int>(c) << " reached "
                << (reached ? reached->metaObject()->className() : "none");
        }
        for (P c : kind.hidden) {
            EXPECT_FALSE(control(c)->isVisibleTo(&g.W())) << static_cast<int>(c);
        }
    }
}

TEST(WindowLayout, AShapesPenColourBrushColourAndPenWidthChangeFromThePanel) {
    LayoutWindow g;
    g.OpenDocument();
    g.Pick(1);
    PropertyPanel& p = *g.W().Properties();
    DesignerState& s = g.W().State();
    const auto clickReached = [&g](QWidget* w) {
        QWidget* reached = g.Reached(w);
        ASSERT_EQ(reached, w) << (reached ? reached->metaObject()->className() : "none");
        QTest::mouseClick(reached, Qt::LeftButton, {}, reached->rect().center());
    };
    AnswerColourDialog(0x102030);
    clickReached(p.Picker(PropertyControl::PenColour));
    EXPECT_EQ(s.Element(1).States[0].PenColour, 0x302010); // window form
    AnswerColourDialog(0x405060);
    clickReached(p.Picker(PropertyControl::BrushColour));
    EXPECT_EQ(s.Element(1).States[0].BrushColour, 0x605040);

    clickReached(p.Spin(PropertyControl::PenWidth)->UpButton());
    EXPECT_EQ(s.Element(1).States[0].PenWidth, 2);
    QLineEdit* width = p.Box(PropertyControl::PenWidth);
    QTest::mouseClick(width, Qt::LeftButton);
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("7"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(s.Element(1).States[0].PenWidth, 7);
}

TEST(WindowLayout, EnterAndFocusLossInTheRealEditableListsApply) {
    LayoutWindow g;
    g.OpenDocument();
    g.Pick(3);
    g.W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.W()));
    PropertyPanel& p = *g.W().Properties();
    DesignerState& s = g.W().State();
    using P = PropertyControl;
    const auto type = [&](P c, const char* text) {
        QComboBox* list = p.List(c);
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(list->hasFocus() || list->lineEdit()->hasFocus());
        list->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
    };
    const auto enter = [](QComboBox* list) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        (void)list;
    };
    type(P::LastFrame, "4");
    enter(p.List(P::LastFrame));
    EXPECT_EQ(s.Element(3).LastFrame, 4);
    type(P::FirstFrame, "2");
    enter(p.List(P::FirstFrame));
    EXPECT_EQ(s.Element(3).FirstFrame, 2);
    EXPECT_TRUE(g.ui.messages.empty());
    // The range check answers a typed number too.
    type(P::LastFrame, "1");
    enter(p.List(P::LastFrame));
    EXPECT_EQ(s.Element(3).LastFrame, 4);
    ASSERT_EQ(g.ui.messages.size(), 1u);
    EXPECT_EQ(g.ui.messages[0].text, QStringLiteral("末显示帧不得小于始显示帧"));
    EXPECT_EQ(p.List(P::LastFrame)->currentText(), QStringLiteral("4"));

    type(P::Layer, "2");
    enter(p.List(P::Layer));
    EXPECT_EQ(s.Element(3).Layer, 2);
    // The direction also applies when the focus leaves it.
    type(P::Direction, "33");
    QTest::mouseClick(p.Box(P::Name), Qt::LeftButton);
    EXPECT_FLOAT_EQ(s.Element(3).Direction, 33.0f);
    // Typing alone applies nothing in the range lists.
    type(P::LastFrame, "3");
    EXPECT_EQ(s.Element(3).LastFrame, 4);
}

TEST(WindowLayout, TheTextStyleOfTheToolPaneReachesTheTextBeingTyped) {
    LayoutWindow g;
    g.ChooseTool(KindText);
    ASSERT_TRUE(g.W().FontBox()->parentWidget()->isVisibleTo(&g.W()));
    // A box drawn on the stage opens the text box.
    QWidget* stage = g.W().Stage();
    const QPoint from = stage->rect().center();
    QTest::mousePress(stage, Qt::LeftButton, {}, from);
    QTest::mouseMove(stage, from + QPoint(40, 15));
    QTest::mouseMove(stage, from + QPoint(80, 30));
    QTest::mouseRelease(stage, Qt::LeftButton, {}, from + QPoint(80, 30));
    auto* box = g.W().StageHost().TextBox();
    ASSERT_TRUE(box->isVisible());
    ToolPanel& t = *g.W().Tools();

    AnswerColourDialog(0xFF0000);
    QTest::mouseClick(t.Picker(ToolControl::TextColour), Qt::LeftButton);
    EXPECT_EQ(box->Ink(), QColor(Qt::red));

    QComboBox* style = t.List(ToolControl::FontStyle);
    style->showPopup();
    QAbstractItemView* list = style->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(3, 0)).center());
    EXPECT_TRUE(box->font().bold());
    EXPECT_TRUE(box->font().italic());

    QLineEdit* size = t.Box(ToolControl::FontSize);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("40"));
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(box->font().pixelSize(), 40); // the stage's pixels
}

// A layer typed into 层次 above the existing ones is where the next shape goes; the layers grow
// to it. Only a number past the last layer the table can hold is brought back, in the box too.
TEST(WindowLayout, ALayerTypedInTheToolPaneIsWhereTheNextShapeGoes) {
    LayoutWindow g;
    g.OpenDocument();
    DesignerState& s = g.W().State();
    ASSERT_EQ(s.LayerCount, 3);
    QLineEdit* layer = g.W().Tools()->List(ToolControl::NewElementLayer)->lineEdit();
    const auto type = [layer](const char* text) {
        layer->selectAll();
        QTest::keyClicks(layer, QString::fromLatin1(text));
    };
    type("5");
    EXPECT_EQ(s.NewElementLayer, 5);
    EXPECT_EQ(layer->text(), QStringLiteral("5"));

    g.ChooseTool(KindRectangle);
    QWidget* stage = g.W().Stage();
    const QPoint from = stage->rect().center();
    QTest::mousePress(stage, Qt::LeftButton, {}, from);
    QTest::mouseMove(stage, from + QPoint(20, 10));
    QTest::mouseMove(stage, from + QPoint(40, 30));
    QTest::mouseRelease(stage, Qt::LeftButton, {}, from + QPoint(40, 30));
    ASSERT_EQ(s.ElementList.size(), 4u);
    EXPECT_EQ(s.Element(4).Layer, 5);
    EXPECT_EQ(s.LayerCount, 6);

    type("12000");
    EXPECT_EQ(s.NewElementLayer, kMaxLayerNumber);
    EXPECT_EQ(layer->text(), QString::number(kMaxLayerNumber));
}

// True when `edit` shows all of `text`: nothing of it scrolled out of the box.
bool ShowsWhole(QLineEdit* edit, const QString& text) {
    const auto cursorX = [edit] {
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    edit->setText(text);
    edit->end(false);
    const int right = cursorX();
    edit->home(false);
    const int left = cursorX();
    return edit->fontMetrics().horizontalAdvance(text) <= edit->contentsRect().width() &&
           right - left == edit->fontMetrics().horizontalAdvance(text) &&
           right <= edit->contentsRect().right();
}

// Both layer boxes, typed into and entered: the element takes the layer (any the table can hold,
// the layers growing to it) and the box shows the layer taken, four digits whole.
TEST(WindowLayout, TheLayerBoxesShowTheLayerTaken) {
    LayoutWindow g;
    g.OpenDocument();
    DesignerState& s = g.W().State();
    g.W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.W()));
    QComboBox* tool = g.W().Tools()->List(ToolControl::NewElementLayer);
    QComboBox* property = g.W().Properties()->List(PropertyControl::Layer);
    g.Pick(3); // the property box shows
    for (QComboBox* box : {tool, property}) {
        EXPECT_TRUE(ShowsWhole(box->lineEdit(), QStringLiteral("9999")));
        EXPECT_TRUE(ShowsWhole(box->lineEdit(), QStringLiteral("8888")));
    }
    EXPECT_TRUE(g.Faults().empty()) << Lines(g.Faults());

    const auto enter = [](QComboBox* box, const char* text) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        box->lineEdit()->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    struct Case {
        const char* typed;
        int layer;
    };
    const std::vector<Case> cases = {{"10000", 9999}, {"abc", 0}, {"7", 7}, {"", 0}, {"-3", 0}};
    QWidget* stage = g.W().Stage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g.ChooseTool(KindRectangle);
        enter(tool, c.typed);
        EXPECT_EQ(tool->currentText(), QString::number(c.layer));
        // The next shape goes there.
        const QPoint from = stage->rect().center();
        QTest::mousePress(stage, Qt::LeftButton, {}, from);
        QTest::mouseMove(stage, from + QPoint(10, 5));
        QTest::mouseMove(stage, from + QPoint(20, 10));
        QTest::mouseRelease(stage, Qt::LeftButton, {}, from + QPoint(20, 10));
        const int n = static_cast<int>(s.ElementList.size());
        ASSERT_EQ(s.Element(n).Kind, KindRectangle);
        EXPECT_EQ(s.Element(n).Layer, c.layer);
    }
    EXPECT_EQ(s.LayerCount, 10000);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g.Pick(3);
        enter(property, c.typed);
        EXPECT_EQ(s.Element(3).Layer, c.layer);
        EXPECT_EQ(property->currentText(), QString::number(c.layer));
    }
}

// The tool pane's face list offers the installed faces only: a name typed into it and entered,
// whole or half-typed, draws the text tool's text but never joins the list.
TEST(WindowLayout, NamesTypedIntoTheFaceBoxStayOutOfItsList) {
    LayoutWindow g;
    g.ChooseTool(KindText);
    g.W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.W()));
    QComboBox* faces = g.W().FontBox();
    const auto installed = ListFontNames().size();
    ASSERT_GT(installed, 0);
    ASSERT_EQ(faces->count(), installed);
    for (const char* typed : {"宋", "NoSuchFace"}) {
        SCOPED_TRACE(typed);
        QTest::mouseClick(faces->lineEdit(), Qt::LeftButton);
        faces->lineEdit()->selectAll();
        // Chinese comes as an input method commits it.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(typed));
        QApplication::sendEvent(faces->lineEdit(), &commit);
        QTest::keyClick(faces->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(g.W().State().TextInProgress.FontName, platform::Utf8ToGbk(typed));
        EXPECT_EQ(faces->currentText(), QString::fromUtf8(typed));
        EXPECT_EQ(faces->findText(QString::fromUtf8(typed)), -1);
        EXPECT_EQ(faces->count(), installed);
    }
}

// The text's face list shows whole the faces it lists and a face this machine lacks, inside the
// pane and clear of its scroll bar.
TEST(WindowLayout, TheTextsFaceListShowsWholeNames) {
    LayoutWindow g;
    g.OpenDocument("NoSuchFace Bold");
    QComboBox* faces = g.W().Properties()->List(PropertyControl::FontName);
    faces->clear();
    faces->addItems({QStringLiteral("Alpha"), QStringLiteral("Liberation Serif")});
    g.Pick(2);
    ASSERT_TRUE(faces->isVisibleTo(&g.W()));
    EXPECT_EQ(faces->currentIndex(), -1);
    EXPECT_EQ(faces->placeholderText(), QStringLiteral("NoSuchFace Bold"));
    EXPECT_TRUE(ShowsWhole(faces, faces->placeholderText())) << faces->width();
    EXPECT_TRUE(ShowsWhole(faces, QStringLiteral("Liberation Serif"))) << faces->width();
    // The frame the property box scrolls in, and its scroll bar.
    const QWidget* container = g.W().Properties()->Box(PropertyControl::Name)->parentWidget()->parentWidget();
    const QRect shown(faces->mapTo(container, QPoint(0, 0)), faces->size());
    EXPECT_TRUE(container->rect().contains(shown));
    for (const QScrollBar* bar : container->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_LT(shown.right(), bar->x());
    }
    EXPECT_TRUE(g.Faults().empty()) << Lines(g.Faults());

    // Chosen from the list, a listed face shows whole too.
    faces->setCurrentIndex(1);
    emit faces->activated(1);
    EXPECT_EQ(g.W().State().Element(2).Text.FontName, "Liberation Serif");
    EXPECT_TRUE(ShowsWhole(faces, faces->currentText()));
}

TEST(WindowLayout, ThePatternGroupsListsTakeAChoiceMadeWithTheMouse) {
    LayoutWindow g;
    g.ChooseTool(kPatternTool);
    QComboBox* transparent = g.W().DrawingTools().PatternTransparentBox();
    ASSERT_TRUE(transparent->isVisibleTo(&g.W()));
    ASSERT_EQ(g.Reached(transparent)->parentWidget(), transparent); // its line edit, on top
    // The list drops down from a click on its arrow; a click on the item chooses it.
    QTest::mouseClick(transparent, Qt::LeftButton, {},
                      QPoint(transparent->width() - 6, transparent->height() / 2));
    QAbstractItemView* list = transparent->view();
    ASSERT_TRUE(list->isVisible());
    // A user's second click comes after the one that opened the list has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(transparent->currentText(), QStringLiteral("左上角色"));
    // The group holds each of its boxes once: eight bounds and the transparent colour.
    QWidget* group = transparent->parentWidget();
    EXPECT_EQ(group->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size(), 8);
}

TEST(WindowLayout, TheSmallWindowsOpenInsideTheScreenWithTheirControlsWhole) {
    LayoutWindow g;
    const WindowPlacement placement(*qApp);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window low on the screen, where a window placed under it would leave the screen.
    g.W().move(g.W().x(), area.bottom() - g.W().height() / 2);
    using Open = std::function<std::unique_ptr<QWidget>()>;
    const Open windows[] = {
        [&] { return std::make_unique<InstructionsWindow>(&g.W()); },
        [&] { return std::make_unique<AboutWindow>([](const QUrl&) {}, &g.W()); },
        [&] {
            return std::make_unique<SettingsWindow>(g.dir.filePath(QStringLiteral("dravel.ini")), g.ui,
                                                    &g.W());
        },
        [&] { return std::make_unique<BackgroundPictureWindow>(g.W().State(), g.ui, &g.W()); },
    };
    for (const Open& open : windows) {
        std::unique_ptr<QWidget> window = open();
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->move(area.left() + 100, area.bottom() - 80);
        window->show();
        const QString placed = WindowPlacementFault(*window, area);
        EXPECT_TRUE(placed.isEmpty()) << placed.toStdString();
        LayoutCheckOptions options;
        // The instructions' text box hides its left border past the window's edge.
        if (auto* instructions = qobject_cast<InstructionsWindow*>(window.get())) {
            options.Scrolled = {instructions->TextBox()};
        }
        const QStringList faults = LayoutFaults(*window, options);
        EXPECT_TRUE(faults.empty()) << Lines(faults);
    }
}

// On a small screen the property box scrolls, to the end of the rows the selected kind shows and
// no further: the last of them ends at the bottom of the frame it scrolls in, whichever kind was
// shown before (their rows are of different lengths, and the frames of the others lie hidden
// below), and again once the window has changed its size.
TEST(WindowLayout, ThePropertyBoxScrollsToTheLastRowOfTheKindShownAndNoFurther) {
    LayoutWindow g(QSize(1024, 600));
    g.OpenDocument();
    PropertyPanel& panel = *g.W().Properties();
    QWidget* container = panel.Box(PropertyControl::Name)->parentWidget()->parentWidget();
    QScrollBar* bar = container->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* kind;
        int element;
        QWidget* lastRow;
    } cases[] = {
        {"picture", 3, panel.Box(PropertyControl::PlayCount)},
        {"shape", 1, panel.Spin(PropertyControl::PenWidth)},
        {"text", 2, panel.LongBox(PropertyControl::Text)},
        {"picture again", 3, panel.Box(PropertyControl::PlayCount)},
    };
    const auto lastRowBottom = [container](const QWidget* row) {
        return row->mapTo(container, QPoint(0, row->height())).y();
    };
    for (const bool resized : {false, true}) {
        if (resized) {
            g.W().showNormal();
            g.W().resize(g.W().width() - 40, g.W().height() - 60);
            QApplication::processEvents();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + (resized ? ", resized" : ""));
            const bool atEnd = bar->value() == bar->maximum();
            g.Pick(c.element);
            ASSERT_TRUE(c.lastRow->isVisibleTo(container));
            if (atEnd) {
                // Still at the end: the rows of this kind end there too.
                EXPECT_LE(lastRowBottom(c.lastRow), container->height());
                EXPECT_GE(lastRowBottom(c.lastRow), container->height() - 8);
            }
            // The pane is too short for the rows: they scroll.
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            ASSERT_GT(lastRowBottom(c.lastRow), container->height());
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            const int bottom = lastRowBottom(c.lastRow);
            EXPECT_LE(bottom, container->height());
            EXPECT_GE(bottom, container->height() - 8);
        }
    }
}
