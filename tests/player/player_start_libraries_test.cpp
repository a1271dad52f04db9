// What the real player program loads to show its first frame: an animation of pictures (PNG and
// BMP), shapes and text needs no image-format plugin and no icon engine. Qt loads every one of
// them (some twenty libraries) as soon as a picture file is read without its format fixed, the
// controller's standard icons included.

#include "player_program.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace player_test;

namespace {

ElementRecord PictureElement(std::string bytes, int left) {
    ElementRecord e;
    e.Kind = KindPicture;
    e.FirstFrame = 1;
    e.LastFrame = 5;
    e.TransparentColour = -1;
    e.NaturalWidth = 20;
    e.NaturalHeight = 10;
    e.PictureBytes = std::move(bytes);
    FrameState s;
    s.Left = left;
    s.Width = 20;
    s.Height = 10;
    s.Transparency = 100;
    e.States.assign(5, s);
    return e;
}

ElementRecord TextElement() {
    ElementRecord e;
    e.Kind = KindText;
    e.FirstFrame = 1;
    e.LastFrame = 5;
    e.Text.Text = "Ombrix 动画";
    FrameState s;
    s.Top = 40;
    s.Width = 100;
    s.Height = 20;
    s.FontSize = 12;
    s.Transparency = 100;
    e.States.assign(5, s);
    return e;
}

} // namespace

TEST(PlayerProgram, ShowsItsFirstFrameWithoutImagePluginsOrIconEngines) {
#ifndef OMBRIX_PLAYER_PROGRAM
    GTEST_SKIP() << "built without the programs";
#else
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    std::vector<ElementRecord> list;
    list.push_back(PictureElement(PictureFileBytes(picture, "PNG"), 0));
    list.push_back(PictureElement(PictureFileBytes(picture, "BMP"), 30));
    list.push_back(FilledRectangle(60, 0, 20, 20, 0x0000FF, 1, 5));
    list.push_back(TextElement());
    QTemporaryDir programs;
    const QString program = programs.filePath(QStringLiteral("anim"));
    ASSERT_TRUE(WritePlayerProgram(program, Payload(Draft(Header(120, 80, 0xFFFFFF, 5, "10"), list))));

    QProcess player;
    const QByteArray said = StartUntilFirstFrame(player, program, OffscreenPlayerEnvironment());
    ASSERT_TRUE(said.contains("first frame")) << said.toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(player.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    player.kill();
    player.waitForFinished(10000);
    // The libraries themselves are loaded: the check can see them.
    ASSERT_TRUE(loaded.contains("libQt6Gui")) << loaded.toStdString();
    EXPECT_FALSE(loaded.contains("/imageformats/")) << loaded.toStdString();
    EXPECT_FALSE(loaded.contains("/iconengines/")) << loaded.toStdString();
#endif
}
