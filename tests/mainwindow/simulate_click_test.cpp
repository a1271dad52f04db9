// SimulateWindowClick posts the mouse events of each button and action in order.
#include "mainwindow/simulate_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each event it receives as text of the form "kind button x,y", so a test can compare the
// order and content of the events with a list.
class Recorder : public QWidget {
public:
    std::vector<std::string> events;

protected:
    void mousePressEvent(QMouseEvent* e) override { Record("down", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Record("up", e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Record("dbl", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Record("move", e); }
    // Wheel events record the vertical angle delta and the position; for example, a delta of 120
    // at 7,9 becomes "wheel 120 7,9".
    void wheelEvent(QWheelEvent* e) override {
        events.push_back("wheel " + std::to_string(e->angleDelta().y()) + " " +
                         std::to_string(e->position().toPoint().x()) + "," +
                         std::to_string(e->position().toPoint().y()));
    }

private:
    // Maps the event's button to L, R or M, and any other value to "-", which is what move events
    // record.
    void Record(const char* what, QMouseEvent* e) {
        const char* b = e->button() == Qt::LeftButton     ? "L"
                        : e->button() == Qt::RightButton  ? "R"
                        : e->button() == Qt::MiddleButton ? "M"
                                                          : "-";
        events.push_back(std::string(what) + " " + b + " " + std::to_string(e->position().toPoint().x()) +
                         "," + std::to_string(e->position().toPoint().y()));
    }
};

} // namespace

TEST(SimulateWindowClick, PostsTheEventsOfEachButtonAndAction) {
    struct Case {
        int button;
        int action;
        std::vector<std::string> events;
    };
    // Each row gives the button, the action and the events expected at 7,9. An empty list means
    // that pair posts nothing, as with button 4, or button 1 with action 4. Action 1 gives the
    // left button a second down and up pair, but gives the right and middle buttons a double-click
    // event instead.
    const Case cases[] = {
        {0, 0, {"down L 7,9", "up L 7,9"}},
        {0, 1, {"down L 7,9", "up L 7,9", "down L 7,9", "up L 7,9"}},
        {0, 2, {"down L 7,9"}},
        {0, 3, {"up L 7,9"}},
        {0, 5, {"dbl L 7,9"}},
        {0, 6, {"dbl L 7,9"}},
        {1, 0, {"down R 7,9", "up R 7,9"}},
        {1, 1, {"down R 7,9", "up R 7,9", "dbl R 7,9"}},
        {1, 2, {"down R 7,9"}},
        {1, 3, {"up R 7,9"}},
        {1, 4, {}},
        {1, 6, {}},
        {2, 0, {"down M 7,9", "up M 7,9"}},
        {2, 1, {"down M 7,9", "up M 7,9", "dbl M 7,9"}},
        {2, 6, {"wheel 120 7,9"}},
        {2, 7, {"wheel -120 7,9"}},
        {2, 5, {}},
        {3, 0, {"move - 7,9"}},
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " action " << c.action);
        // A new widget for each case keeps events from one case out of the next.
        Recorder widget;
        widget.resize(50, 50);
        SimulateWindowClick(&widget, 7, 9, c.button, c.action, 0);
        // The events are posted, not sent, so they arrive only when the event loop runs.
        QApplication::processEvents();
        EXPECT_EQ(widget.events, c.events);
    }
}

TEST(SimulateWindowClick, ButtonClickActionClicksAButton) {
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // Button 0 with action 4 reaches the push button's clicked signal once, and does so through
    // processing the posted events.
    SimulateWindowClick(&button, 0, 0, 0, 4, 0);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST(SimulateWindowClick, DelayedClickKeepsTheOrderAndSurvivesTheWidgetGoingAway) {
    auto* widget = new Recorder;
    widget->resize(20, 20);
    // The last argument is 20 here rather than 0; the down and up events still arrive in order by
    // the time posted events have been processed.
    SimulateWindowClick(widget, 1, 2, 0, 0, 20);
    QApplication::processEvents();
    EXPECT_EQ(widget->events, (std::vector<std::string>{"down L 1,2", "up L 1,2"}));
    delete widget;
    // A null widget leaves the call with nothing to do, and it returns without posting anything.
    SimulateWindowClick(nullptr, 1, 2, 0, 0, 0); // nothing to click
}
