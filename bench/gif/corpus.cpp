// gif_corpus <folder> [frames=100] [scene]
// Writes fixed scenes of source frames as PNG files, <folder>/<scene>/NNN.png: at the export's
// default stage size of 550x400 a moving smooth gradient, a flat UI with text, a sprite over a
// still background and a photo-like noisy pan; and two screen recordings, at 1280x720 and
// 1920x1080. The frames are the same on every run.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 550;
constexpr int kHeight = 400;

QImage Gradient(int t) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double u = (x + t * 4) / double(kWidth), v = y / double(kHeight);
            const int r = int(127.5 + 127.5 * std::sin(u * 3.1 + v));
            const int g = int(127.5 + 127.5 * std::sin(v * 2.3 + t * 0.05));
            const int b = int(127.5 + 127.5 * std::cos((u + v) * 1.7));
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

QImage FlatUi(int t) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(0, 0, kWidth, 32, QColor(45, 85, 160));
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 11, QFont::Bold));
    p.drawText(12, 22, "Project settings");
    p.setFont(QFont("DejaVu Sans", 10));
    const char* labels[] = {"Name", "Frames per second", "Width", "Height", "Loop count"};
    for (int i = 0; i < 5; ++i) {
        p.setPen(QColor(40, 40, 40));
        p.drawText(20, 70 + i * 40, labels[i]);
        p.setPen(QColor(160, 160, 160));
        p.setBrush(Qt::white);
        p.drawRoundedRect(180, 52 + i * 40, 300, 26, 4, 4);
    }
    // Text being typed into the first field, with a blinking caret.
    const QString typed = QString("Animated banner for the spring sale").left(t / 2);
    p.setPen(QColor(20, 20, 20));
    p.drawText(188, 70, typed);
    if ((t / 5) % 2 == 0) {
        const int caret = 188 + p.fontMetrics().horizontalAdvance(typed) + 1;
        p.drawLine(caret, 56, caret, 74);
    }
    // A progress bar and two buttons, one of them highlighted as the pointer passes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(20, 270, 510, 14, 7, 7);
    p.setBrush(QColor(60, 160, 90));
    p.drawRoundedRect(20, 270, 10 + (500 * t) / 100, 14, 7, 7);
    for (int i = 0; i < 2; ++i) {
        const bool hot = (t / 25) % 2 == i;
        p.setBrush(hot ? QColor(70, 120, 210) : QColor(200, 200, 205));
        p.drawRoundedRect(300 + i * 120, 320, 100, 34, 6, 6);
        p.setPen(hot ? QColor(Qt::white) : QColor(30, 30, 30));
        p.drawText(QRect(300 + i * 120, 320, 100, 34), Qt::AlignCenter, i == 0 ? "Save" : "Cancel");
        p.setPen(Qt::NoPen);
    }
    return img;
}

QImage SpriteBackground() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(200, 225, 250));
    p.fillRect(0, 0, kWidth, 260, sky);
    p.fillRect(0, 260, kWidth, 140, QColor(90, 160, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 110, 100));
    p.drawEllipse(QPointF(130, 300), 180, 80);
    p.setBrush(QColor(70, 130, 55));
    p.drawEllipse(QPointF(430, 320), 200, 70);
    p.setBrush(QColor(250, 240, 170));
    p.drawEllipse(QPointF(470, 60), 30, 30);
    return img;
}

QImage Sprite(int t) {
    static const QImage background = SpriteBackground();
    QImage img = background.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double x = 40 + std::fmod(t * 5.0, 470.0);
    const double y = 250 - std::abs(std::sin(t * 0.2)) * 150;
    QRadialGradient ball(QPointF(x - 8, y - 8), 30);
    ball.setColorAt(0, QColor(255, 230, 200));
    ball.setColorAt(1, QColor(200, 40, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(QPointF(x, y), 24, 24);
    return img;
}

QImage Noisy(int t) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    uint32_t seed = 12345u + uint32_t(t) * 7919u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 24) % 25) - 12;
    };
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double u = (x + t) / 90.0, v = y / 70.0;
            const double base = 0.5 + 0.25 * std::sin(u) * std::cos(v) + 0.2 * std::sin(u * 0.3 + v * 0.7);
            const int r = std::clamp(int(255 * base * 1.1) + noise(), 0, 255);
            const int g = std::clamp(int(200 * base + 30 * std::sin(v * 2)) + noise(), 0, 255);
            const int b = std::clamp(int(160 * (1 - base) + 40) + noise(), 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

// A desktop being recorded: a still wallpaper, an editor window whose text is typed line by
// line and scrolls up once the window is full, a file list whose selection moves, and the
// pointer gliding across.
QImage Screen(int width, int height, int t) {
    QImage img(width, height, QImage::Format_RGB32);
    {
        QPainter p(&img);
        QLinearGradient wall(0, 0, width, height);
        wall.setColorAt(0, QColor(32, 60, 96));
        wall.setColorAt(1, QColor(70, 40, 90));
        p.fillRect(img.rect(), wall);
        // Task bar.
        p.fillRect(0, height - 36, width, 36, QColor(30, 30, 34));
        p.setPen(QColor(220, 220, 220));
        p.setFont(QFont("DejaVu Sans", 10));
        p.drawText(width - 70, height - 13, QStringLiteral("10:%1").arg(24 + t / 600, 2, 10, QChar('0')));
        // Editor window.
        const QRect editor(width / 20, height / 16, width * 11 / 20, height * 3 / 4);
        p.fillRect(editor, QColor(250, 250, 250));
        p.fillRect(editor.x(), editor.y(), editor.width(), 28, QColor(225, 228, 235));
        p.setPen(QColor(40, 40, 40));
        p.drawText(editor.x() + 10, editor.y() + 19, "notes.txt - Editor");
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(QFont("DejaVu Sans Mono", 11));
        const int lineHeight = 18;
        const int rows = (editor.height() - 40) / lineHeight;
        const int typed = t * 3; // characters typed so far
        const int perLine = 48;
        const int lines = typed / perLine + 1;
        const int firstLine = std::max(0, lines - rows);
        for (int l = firstLine; l < lines; ++l) {
            QString text;
            for (int c = 0; c < perLine; ++c)
                text += QChar(c % 7 == 6 ? ' ' : QChar('a' + (l * 31 + c * 7) % 26));
            if (l == lines - 1)
                text = text.left(typed % perLine);
            p.setPen(l % 5 == 0 ? QColor(20, 90, 160) : QColor(30, 30, 30));
            p.drawText(editor.x() + 12, editor.y() + 50 + (l - firstLine) * lineHeight, text);
        }
        // File list window.
        const QRect list(width * 13 / 20, height / 8, width * 3 / 10, height / 2);
        p.fillRect(list, QColor(245, 246, 248));
        p.fillRect(list.x(), list.y(), list.width(), 28, QColor(225, 228, 235));
        p.setFont(QFont("DejaVu Sans", 10));
        p.setPen(QColor(40, 40, 40));
        p.drawText(list.x() + 10, list.y() + 19, "Files");
        const int selected = (t / 8) % 10;
        for (int i = 0; i < 10; ++i) {
            const QRect row(list.x() + 4, list.y() + 34 + i * 22, list.width() - 8, 20);
            if (i == selected)
                p.fillRect(row, QColor(60, 120, 215));
            p.setPen(i == selected ? QColor(Qt::white) : QColor(30, 30, 30));
            p.drawText(row.adjusted(28, 0, 0, 0), Qt::AlignVCenter,
                       QStringLiteral("picture_%1.png").arg(i + 1));
            p.fillRect(row.x() + 6, row.y() + 4, 14, 12, QColor(200 - i * 10, 150, 60 + i * 15));
        }
        // The pointer.
        const QPointF tip(width * (0.2 + 0.6 * (0.5 + 0.5 * std::sin(t * 0.07))),
                          height * (0.3 + 0.4 * (0.5 + 0.5 * std::cos(t * 0.05))));
        const QPointF arrow[] = {tip, tip + QPointF(0, 18), tip + QPointF(5, 13), tip + QPointF(12, 13)};
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(255, 255, 255));
        p.drawPolygon(arrow, 4);
    }
    return img;
}

QImage Screen720(int t) {
    return Screen(1280, 720, t);
}

QImage Screen1080(int t) {
    return Screen(1920, 1080, t);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gif_corpus <folder> [frames] [scene]\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    const struct {
        const char* name;
        std::function<QImage(int)> make;
    } scenes[] = {{"gradient", Gradient}, {"flat_ui", FlatUi},       {"sprite", Sprite},
                  {"noisy", Noisy},       {"screen_720", Screen720}, {"screen_1080", Screen1080}};
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const auto& scene : scenes) {
        if (!only.isEmpty() && only != QLatin1String(scene.name))
            continue;
        QDir dir(root + "/" + scene.name);
        if (!dir.mkpath(".")) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
            return 1;
        }
        for (int t = 0; t < frames; ++t) {
            if (!scene.make(t).save(dir.filePath(QString::asprintf("%03d.png", t)), "PNG")) {
                std::fprintf(stderr, "cannot write frame %d of %s\n", t, scene.name);
                return 1;
            }
        }
    }
    return 0;
}
