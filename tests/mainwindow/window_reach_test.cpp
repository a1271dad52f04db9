// What keeps the window usable on a small screen and readable at a glance: panes that stay in
// the window, the frame number in a status field of its own, a timeline that follows the current
// frame, one plain name per font family, and toolbar icons with their captions as tooltips.
#include "mainwindow/main_window.h"

#include "document/timeline/frame_table.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/font_names.h"
#include "mainwindow/test_window_services.h"
#include "mainwindow/view_keeping.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct SmallWindow : DesignerWindow {
    explicit SmallWindow(int screenWidth = 1366, int screenHeight = 768, const char* frames = "1")
        : DesignerWindow(screenWidth, screenHeight, [frames](DesignerWindow& w, MainWindowServices&) {
              w.WriteSetting("设定", "默认帧数", frames);
          }) {}
    // The room the panes have: the client area below the timeline strip.
    QRect PaneArea() {
        const QWidget* desktop = W().centralWidget();
        const int top = W().TimelineStrip()->geometry().bottom() + 1;
        return QRect(0, top, desktop->width(), desktop->height() - top);
    }
    // Whether the cell of `frame` lies inside the timeline's view.
    bool CellShown(int frame) {
        const RECT& cell = W().State().FrameTable[static_cast<size_t>(frame - 1)].Rect;
        const QWidget* board = W().TimelineBoard();
        const int viewWidth = board->parentWidget()->width();
        return cell.left + board->x() >= 0 && cell.right + board->x() < viewWidth;
    }
};

} // namespace

TEST(PanePlacement, MovesBackJustFarEnough) {
    const QRect area(0, 70, 800, 500); // x 0..799, y 70..569
    struct Case {
        QRect pane;
        QPoint place;
    };
    const Case cases[] = {
        {QRect(100, 100, 200, 300), QPoint(100, 100)}, // inside: stays
        {QRect(700, 100, 200, 300), QPoint(600, 100)}, // past the right edge
        {QRect(100, 400, 200, 300), QPoint(100, 270)}, // past the bottom
        {QRect(-50, 20, 200, 300), QPoint(0, 70)},     // past the left and above the area
        {QRect(900, 900, 200, 300), QPoint(600, 270)}, // wholly outside
        {QRect(300, 300, 200, 600), QPoint(300, 70)},  // taller than the area: its title shows
        {QRect(300, 300, 900, 100), QPoint(0, 300)},   // wider than the area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanePlaceInside(c.pane, area), c.place)
            << c.pane.x() << "," << c.pane.y() << " " << c.pane.width() << "x" << c.pane.height();
    }
}

TEST(PanePlacement, APanePushedOutByAResizeIsBackInView) {
    SmallWindow g;
    QWidget* tool = g.W().ToolPane();
    // The user puts the tool pane at the right edge, then makes the window smaller.
    tool->move(g.PaneArea().right() - tool->width(), g.PaneArea().top() + 10);
    g.W().resize(680, 560);
    QApplication::processEvents();
    const QRect area = g.PaneArea();
    EXPECT_LE(tool->geometry().right(), area.right());
    EXPECT_GE(tool->x(), 0);
    EXPECT_GE(tool->y(), area.top());
    // Its title bar, and the frame rate and loop controls under it, are in the window.
    const QRect title(g.W().ToolTitle()->mapTo(g.W().centralWidget(), QPoint(0, 0)),
                      g.W().ToolTitle()->size());
    EXPECT_TRUE(area.contains(title)) << title.x() << "," << title.y();
    const QRect rate(g.W().FrameRateBox()->mapTo(g.W().centralWidget(), QPoint(0, 0)),
                     g.W().FrameRateBox()->size());
    EXPECT_TRUE(area.contains(rate));
    // The stage frame and the property pane stay in too.
    for (QWidget* pane : std::initializer_list<QWidget*>{g.W().StagePane(), g.W().PropertyPane()}) {
        EXPECT_LE(pane->x() + pane->width(), area.right() + 1);
        EXPECT_GE(pane->y(), area.top());
    }
}

TEST(PanePlacement, APaneShownAgainFromTheMenuIsInView) {
    SmallWindow g;
    QWidget* tool = g.W().ToolPane();
    g.W().MenuAction(MainCommand::ToggleToolPane)->trigger();
    ASSERT_FALSE(tool->isVisible());
    // While hidden it was left far outside (a larger window before, a drag).
    tool->move(3000, 2000);
    g.W().MenuAction(MainCommand::ToggleToolPane)->trigger();
    ASSERT_TRUE(tool->isVisible());
    const QRect area = g.PaneArea();
    EXPECT_LE(tool->geometry().right(), area.right());
    EXPECT_GE(tool->y(), area.top());
    EXPECT_LT(tool->y(), area.bottom() - 20);
}

TEST(StatusField, KeepsTheFrameNumberWhenAMenuItemIsHovered) {
    SmallWindow g(1366, 768, "4");
    QTest::mouseClick(g.W().TimelineBoard(), Qt::LeftButton, {}, QPoint(9 * 2 + 5, 5));
    ASSERT_EQ(g.W().StatusText(), QStringLiteral("帧：3"));
    QLabel* field = g.W().StatusField();
    // A hovered menu item sends its status tip to the window; a temporary message follows.
    QAction* item = g.W().MenuAction(MainCommand::AddFrame);
    item->setStatusTip(QStringLiteral("添加一帧"));
    EXPECT_TRUE(item->showStatusText(&g.W()));
    EXPECT_EQ(g.W().statusBar()->currentMessage(), QStringLiteral("添加一帧"));
    QStatusTipEvent empty{QString()};
    QApplication::sendEvent(&g.W(), &empty);
    g.W().statusBar()->showMessage(QStringLiteral("别的提示"));
    EXPECT_EQ(field->text(), QStringLiteral("帧：3"));
    EXPECT_TRUE(field->isVisible());
}

TEST(TimelineView, BoardLeftShowingACell) {
    // Board 2000 wide in a view of 500; cells 10 wide.
    struct Case {
        int boardLeft;
        int cellLeft;
        int expected;
    };
    const Case cases[] = {
        {0, 100, 0},       // in view: unchanged
        {0, 495, -6},      // past the right edge: scrolls just far enough
        {-900, 100, -100}, // left of the view: shows at the left edge
        {0, 1990, -1500},  // the last cell: the board's end
        {-1500, 0, 0},     // the first cell
        {-300, 300, -300}, // exactly at the left edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardLeftShowing(c.boardLeft, 2000, 500, c.cellLeft, c.cellLeft + 10), c.expected)
            << c.boardLeft << " " << c.cellLeft;
    }
    EXPECT_EQ(BoardLeftShowing(0, 300, 500, 250, 260), 0); // a board narrower than the view
    EXPECT_EQ(TimelineScrollPercent(-750, 2000, 500), 50);
    EXPECT_EQ(TimelineScrollPercent(0, 300, 500), 0);
}

TEST(TimelineView, FollowsPlaybackAndReturnsToFrameOneAfterDeleteAll) {
    SmallWindow g(1040, 768, "200");
    QWidget* board = g.W().TimelineBoard();
    ASSERT_GT(board->width(), board->parentWidget()->width());
    // Playback starts at frame 1, also while the timeline shows its end.
    g.W().TimelineScrollBar()->setValue(100);
    ASSERT_FALSE(g.CellShown(1));
    g.W().ToolbarAction(MainCommand::Play)->trigger();
    EXPECT_TRUE(g.CellShown(1));
    for (int tick = 0; tick < 150; ++tick) {
        ASSERT_TRUE(g.playTimer.Fire());
        ASSERT_TRUE(g.CellShown(g.W().State().CurrentFrame)) << "frame " << g.W().State().CurrentFrame;
    }
    EXPECT_EQ(g.W().State().CurrentFrame, 151);
    EXPECT_LT(board->x(), 0);
    EXPECT_GT(g.W().TimelineScrollBar()->value(), 0);
    g.W().ToolbarAction(MainCommand::Stop)->trigger();

    g.W().TimelineScrollBar()->setValue(100);
    g.ui.messageAnswers = {platform::IdNo}; // the frames are unsaved work: drop them
    g.W().MenuAction(MainCommand::DeleteAllFrames)->trigger();
    ASSERT_EQ(UsedFrameCount(g.W().State()), 1);
    EXPECT_EQ(g.W().State().CurrentFrame, 1);
    EXPECT_TRUE(g.CellShown(1));
    EXPECT_EQ(board->x(), 0);
    EXPECT_EQ(g.W().TimelineScrollBar()->value(), 0);
}

TEST(FontNames, EachFamilyOnceByItsPlainName) {
    const QStringList families = {
        QStringLiteral("DejaVu Sans [UKWN]"), QStringLiteral("DejaVu Sans [PfEd]"),
        QStringLiteral("Noto Sans CJK SC"),   QStringLiteral("DejaVu Sans"),
        QStringLiteral("A [B] Face"),         QStringLiteral("Liberation Mono [1ASC]")};
    EXPECT_EQ(PlainFamilyNames(families),
              (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("A [B] Face"), QStringLiteral("Liberation Mono")}));

    SmallWindow g;
    for (QComboBox* box : {g.W().FontBox(), g.W().PropertyFontBox()}) {
        ASSERT_GT(box->count(), 0);
        QSet<QString> seen;
        for (int i = 0; i < box->count(); ++i) {
            const QString name = box->itemText(i);
            EXPECT_FALSE(name.endsWith(QLatin1Char(']'))) << name.toStdString();
            EXPECT_FALSE(seen.contains(name)) << name.toStdString();
            seen.insert(name);
        }
    }
}

TEST(ToolbarIcons, ThemeIconsWithCaptionTooltipsAndTextWhereTheThemeHasNone) {
    // A theme of one icon: the open button gets it, every other button shows its caption.
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("ombrix-test"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=ombrix-test\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(theme + QStringLiteral("/16x16/actions/document-open.png")));
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    const QString oldFallback = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setFallbackThemeName(QStringLiteral("ombrix-test"));
    QIcon::setThemeName(QStringLiteral("ombrix-test"));

    {
        SmallWindow g;
        QToolBar* bar = g.W().Toolbar();
        const struct {
            MainCommand command;
            const char* caption;
            bool icon;
        } buttons[] = {
            {MainCommand::OpenDraft, "打开草稿", true},
            {MainCommand::SaveDraft, "保存草稿", false},
            {MainCommand::Copy, "复制", false},
            {MainCommand::Play, "播放", false},
        };
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.caption);
            QAction* action = g.W().ToolbarAction(b.command);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(b.caption));
            EXPECT_EQ(action->text(), QString::fromUtf8(b.caption));
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(!action->icon().isNull(), b.icon);
            EXPECT_EQ(button->toolButtonStyle(), b.icon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        }
    }

    QIcon::setThemeName(oldTheme);
    QIcon::setFallbackThemeName(oldFallback);
    QIcon::setThemeSearchPaths(oldPaths);
}
