// The yardstick for the player's start: a Qt Widgets program that shows one empty 550 x 400
// window and, like the player, says "first frame" on standard error when it has painted it.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!painted_) {
            painted_ = true;
            std::fprintf(stderr, "first frame\n");
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(550, 400);
    window.show();
    return app.exec();
}
