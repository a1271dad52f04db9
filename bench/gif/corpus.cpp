// gif_corpus <folder> [frames=100] [scene]
// Writes fixed scenes of source frames as PNG files, <folder>/<scene>/NNN.png: at the export's
// default stage size of 550x400 a moving smooth gradient, a flat UI with text, a sprite over a
// still background and a photo-like noisy pan; two screen recordings, at 1280x720 and 1920x1080;
// and, at 550x400 again, scenes the coder was not tuned on: a photograph-like pan with changing
// light, a shaded figure over a still photograph-like backdrop, and a document whose text
// scrolls. The frames are the same on every run.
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

// Smooth value noise of several octaves, as a photograph's textures and shading are: no two
// neighbours alike, no grain. The same on every run.
class ValueNoise {
public:
    double At(double x, double y) const {
        double sum = 0, amplitude = 0.5, scale = 1.0 / 64;
        for (int octave = 0; octave < 5; ++octave) {
            sum += amplitude * Smooth(x * scale, y * scale, octave);
            amplitude *= 0.5;
            scale *= 2;
        }
        return sum / 0.97;
    }

private:
    static double Lattice(int x, int y, int octave) {
        uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(octave) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    }
    static double Smooth(double x, double y, int octave) {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        double fx = x - x0, fy = y - y0;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const double top = Lattice(x0, y0, octave) * (1 - fx) + Lattice(x0 + 1, y0, octave) * fx;
        const double bottom = Lattice(x0, y0 + 1, octave) * (1 - fx) + Lattice(x0 + 1, y0 + 1, octave) * fx;
        return top * (1 - fy) + bottom * fy;
    }
};

// A landscape-like photograph, wider than the stage: hills of noise under a hazy sky.
QImage PhotoBackdrop(int width, int height) {
    const ValueNoise noise;
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double n = noise.At(x, y);
            const double horizon = height * (0.35 + 0.15 * noise.At(x * 0.5, 1000));
            double r, g, b;
            if (y < horizon) { // sky with clouds
                const double cloud = std::clamp((n - 0.45) * 3, 0.0, 1.0);
                const double v = y / horizon;
                r = 110 + 80 * v + 60 * cloud;
                g = 150 + 60 * v + 50 * cloud;
                b = 210 + 30 * v + 15 * cloud;
            } else { // fields and trees
                const double d = (y - horizon) / (height - horizon);
                const double m = noise.At(x + 5000, y * 1.5);
                r = 60 + 90 * n * (0.6 + d) + 40 * m;
                g = 80 + 100 * n + 30 * d;
                b = 30 + 50 * m * (1 - d);
            }
            line[x] =
                qRgb(std::clamp(int(r), 0, 255), std::clamp(int(g), 0, 255), std::clamp(int(b), 0, 255));
        }
    }
    return img;
}

// A photograph-like video: the camera pans across the landscape while the light changes (the sun
// goes behind a cloud and comes back, warming as it does), so that every pixel changes a little.
QImage PhotoPan(int t) {
    static const QImage backdrop = PhotoBackdrop(kWidth + 400, kHeight);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    const int pan = (t * 3) % 400;
    const double light = 0.8 + 0.2 * std::cos(t * 0.06);
    const double warm = 0.5 + 0.5 * std::sin(t * 0.04);
    for (int y = 0; y < kHeight; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y)) + pan;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // A soft vignette that follows the sun across the frame.
            const double dx = (x - kWidth * (0.3 + 0.004 * t)) / kWidth, dy = (y - kHeight * 0.2) / kHeight;
            const double glow = light * (1.05 - 0.35 * std::min(1.0, dx * dx + dy * dy));
            const QRgb c = from[x];
            line[x] = qRgb(std::clamp(int(qRed(c) * glow * (1 + 0.08 * warm)), 0, 255),
                           std::clamp(int(qGreen(c) * glow), 0, 255),
                           std::clamp(int(qBlue(c) * glow * (1 - 0.08 * warm)), 0, 255));
        }
    }
    return img;
}

// A shaded figure walking over a still photograph-like backdrop, with a soft shadow under it: the
// backdrop holds more colours than one table, the figure's shading more again.
QImage ShadedSprite(int t) {
    static const QImage backdrop = PhotoBackdrop(kWidth, kHeight);
    QImage img = backdrop.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double x = 60 + std::fmod(t * 4.0, 430.0);
    const double bob = std::abs(std::sin(t * 0.35)) * 12;
    const double ground = 330;
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(x, ground + 4), 34 - bob, 8);
    // Body: a capsule lit from the upper left.
    QLinearGradient body(x - 26, 0, x + 26, 0);
    body.setColorAt(0, QColor(120, 170, 240));
    body.setColorAt(0.35, QColor(60, 110, 210));
    body.setColorAt(1, QColor(15, 30, 90));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(x - 24, ground - 90 - bob, 48, 80), 22, 22);
    // Head: a sphere with a highlight.
    QRadialGradient head(QPointF(x - 7, ground - 118 - bob), 26);
    head.setColorAt(0, QColor(255, 235, 215));
    head.setColorAt(0.5, QColor(230, 175, 140));
    head.setColorAt(1, QColor(110, 60, 40));
    p.setBrush(head);
    p.drawEllipse(QPointF(x, ground - 110 - bob), 20, 20);
    // Legs swinging.
    const double swing = std::sin(t * 0.7) * 10;
    p.setBrush(QColor(40, 40, 50));
    p.drawRoundedRect(QRectF(x - 16 + swing, ground - 16 - bob * 0.5, 12, 18 + bob * 0.5), 5, 5);
    p.drawRoundedRect(QRectF(x + 4 - swing, ground - 16 - bob * 0.5, 12, 18 + bob * 0.5), 5, 5);
    return img;
}

// A document being read: a still side bar and tool bar, and a page of antialiased text, headings
// and a picture that scrolls smoothly under them, a few pixels a frame.
QImage UiScroll(int t) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect page(150, 40, kWidth - 164, kHeight - 40);
    p.setClipRect(page);
    const int scroll = t * 4;
    for (int para = 0; para < 40; ++para) {
        const int top = page.y() + 10 + para * 96 - scroll;
        if (top > kHeight || top + 96 < page.y())
            continue;
        p.setFont(QFont("DejaVu Sans", 12, QFont::Bold));
        p.setPen(QColor(30, 60, 120));
        p.drawText(page.x() + 12, top + 16, QStringLiteral("%1. Frames and layers").arg(para + 1));
        p.setFont(QFont("DejaVu Serif", 10));
        for (int line = 0; line < 4; ++line) {
            QString text;
            for (int c = 0; c < 52; ++c)
                text += QChar(c % 6 == 5 ? ' ' : QChar('a' + (para * 17 + line * 11 + c * 5) % 26));
            p.setPen(line == 2 && para % 3 == 0 ? QColor(20, 100, 200) : QColor(40, 40, 40));
            p.drawText(page.x() + 12, top + 38 + line * 15, text);
        }
        if (para % 4 == 1) { // a small shaded figure beside the text
            QLinearGradient fill(0, top + 4, 0, top + 80);
            fill.setColorAt(0, QColor(250, 200, 120));
            fill.setColorAt(1, QColor(200, 80, 60));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRect(page.right() - 70, top + 6, 56, 74), 6, 6);
        }
    }
    p.setClipping(false);
    // Tool bar and side bar stay still.
    p.fillRect(0, 0, kWidth, 40, QColor(235, 237, 242));
    p.setPen(QColor(60, 60, 60));
    p.setFont(QFont("DejaVu Sans", 10));
    const char* tools[] = {"Open", "Save", "Find", "Print"};
    for (int i = 0; i < 4; ++i)
        p.drawText(14 + i * 60, 25, tools[i]);
    p.fillRect(0, 40, 150, kHeight - 40, QColor(246, 247, 250));
    for (int i = 0; i < 12; ++i) {
        p.setPen(i == (scroll / 96) % 12 ? QColor(30, 90, 200) : QColor(70, 70, 70));
        p.drawText(16, 66 + i * 26, QStringLiteral("Chapter %1").arg(i + 1));
    }
    // The scroll bar's thumb follows the page.
    p.fillRect(kWidth - 12, 40, 12, kHeight - 40, QColor(240, 240, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(kWidth - 10, 42 + (kHeight - 100) * std::min(1.0, scroll / 3600.0), 8, 56), 4,
                      4);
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
    } scenes[] = {{"gradient", Gradient},    {"flat_ui", FlatUi},
                  {"sprite", Sprite},        {"noisy", Noisy},
                  {"screen_720", Screen720}, {"screen_1080", Screen1080},
                  {"photo_pan", PhotoPan},   {"shaded_sprite", ShadedSprite},
                  {"ui_scroll", UiScroll}};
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
