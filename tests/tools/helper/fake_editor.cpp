// A stand-in for a picture editor: a window that takes the clipboard's picture on every Ctrl+V
// and prints "pasted <n> <width>x<height>" for it. Started under an editor's program name.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

namespace {

class EditorWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
            const QImage picture = QApplication::clipboard()->image();
            if (!picture.isNull()) {
                ++pasted_;
                std::printf("pasted %d %dx%d\n", pasted_, picture.width(), picture.height());
                std::fflush(stdout);
            }
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    int pasted_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EditorWindow window;
    window.setWindowTitle(QStringLiteral("fake editor"));
    window.setFocusPolicy(Qt::StrongFocus);
    window.setGeometry(400, 100, 300, 200);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
