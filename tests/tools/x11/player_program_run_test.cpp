// End to end on an X server: the designer writes a player program with a small animation and
// an MP3 track; the program runs, plays, is grabbed from the screen, closed through its close
// box, and leaves no temporary file behind.

#include "document/draft/draft_writer.h"
#include "support/filled_rectangle.h"
#include "tools/export/player_program_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// A 200 x 150 white board of 60 frames holding two boxes: the one at (20, 20) shows from frame 1,
// the one at (120, 20) only from frame 5, so seeing the second box shows that playback has moved
// on.
std::string Animation() {
    DraftHeader h;
    h.BoardWidth = h.Width = 200;
    h.BoardHeight = h.Height = 150;
    h.BackColour = 0xFFFFFF;
    h.CurrentFrame = 1;
    h.FrameCount = 60;
    h.HasFrameRateText = true;
    h.FrameRateText = "10";
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(20, 20, 60, 60, 0x0000FF, 1, 60));  // red from the start
    list.push_back(FilledRectangle(120, 20, 40, 40, 0x00FF00, 5, 60)); // green from frame 5
    return WriteDraftText(h, {}, list);
}

// Owns its own connection to the X display named by the environment, apart from the test's Qt
// connection, and closes it on destruction.
class XConnection {
public:
    XConnection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XConnection() { xcb_disconnect(c_); }
    bool Ok() const { return xcb_connection_has_error(c_) == 0; }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        // A failed reply gives XCB_ATOM_NONE rather than a null dereference.
        const xcb_atom_t atom = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(r);
        return atom;
    }

    // Reads up to 1024 32-bit units of the property; a failed reply or a type that does not match
    // gives an empty string.
    std::string Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 1024), nullptr);
        std::string value;
        if (r != nullptr) {
            value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                         static_cast<size_t>(xcb_get_property_value_length(r)));
            free(r);
        }
        return value;
    }

    // A mapped top-level window whose name is `name` (UTF-8).
    std::optional<xcb_window_t> FindWindow(const std::string& name) {
        // Only direct children of the root are searched.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        std::optional<xcb_window_t> found;
        if (tree == nullptr) {
            return found;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const xcb_atom_t netName = Atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool mapped = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            // The loop does not stop at a match: when several windows carry the name, the last one
            // in the query's order wins.
            if (mapped && Property(children[i], netName, utf8) == name) {
                found = children[i];
            }
        }
        free(tree);
        return found;
    }

    // The window's client area in root coordinates.
    QRect Geometry(xcb_window_t w) {
        // The origin comes from translating the window's (0, 0) into root coordinates, and the
        // size from its geometry; if either reply fails, the result is an empty QRect.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root, 0, 0), nullptr);
        QRect rect;
        if (g != nullptr && t != nullptr) {
            rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
        }
        free(g);
        free(t);
        return rect;
    }

    // What the close box does: asks the window to close through WM_DELETE_WINDOW.
    void Close(xcb_window_t w) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // An event mask of none delivers the message to the client that created the window, as a
        // window manager's close request would be.
        xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
};

// Lists files only, hidden ones included, in every subfolder; empty folders do not count, which is
// why the test also lists entries at its end.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

// Each channel may differ by up to 8, so a grabbed pixel need not match the wanted colour exactly.
bool Near(QRgb pixel, QRgb want) {
    return std::abs(qRed(pixel) - qRed(want)) <= 8 && std::abs(qGreen(pixel) - qGreen(want)) <= 8 &&
           std::abs(qBlue(pixel) - qBlue(want)) <= 8;
}

} // namespace

TEST(PlayerProgramRun, WrittenProgramPlaysAndClosesCleanly) {
    XConnection x;
    ASSERT_TRUE(x.Ok());
    QTemporaryDir dir;
    QTemporaryDir temp;    // the player's temporary folder
    QTemporaryDir runtime; // the session's runtime folder, where sound and Qt keep their own files
    const QString program = dir.filePath(QStringLiteral("animation.exe"));
    const std::string payload =
        BuildPlayerPayload(Animation(), "MP3", std::string("ID3\x03\0\0\0\0\0\0", 10));
    // The program is written in full before it is started; anything but Saved stops the test here.
    ASSERT_EQ(WritePlayerProgram(program, PlayerImage(), payload).status, ExportResult::Status::Saved);

    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the player's temporary files into a folder of their own, so that they can be counted
    // while it runs and after it exits.
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A caller's own leak options are kept; the suppression file is added only when none are set.
    if (!env.contains(QStringLiteral("LSAN_OPTIONS"))) {
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=" OMBRIX_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"));
    }
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(program, {});
    ASSERT_TRUE(player.waitForStarted(10000));

    std::optional<xcb_window_t> window;
    // The window only exists once the program has loaded; the lambda stores the match so that it
    // can be used after the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = x.FindWindow("播放器")).has_value(); }, 20000));
    const QRect stage = x.Geometry(*window);
    // The client area must match the board's 200 x 150.
    EXPECT_EQ(stage.size(), QSize(200, 150));

    // The MP3 track lies in a private folder of the temporary folder while the program runs.
    const QStringList running = FilesUnder(temp.path());
    // Exactly one file: the extracted track, and nothing else.
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running[0].endsWith(QStringLiteral("/伴音文件.MP3")));

    // After some frames: both boxes on the white stage.
    QImage shot;
    const bool drawn = QTest::qWaitFor(
        [&] {
            // Grabs from the root at the stage's position, so shot coordinates are stage
            // coordinates: (140, 40) lies inside the later box, which spans 120 to 160 across and
            // 20 to 60 down.
            shot = QGuiApplication::primaryScreen()
                       ->grabWindow(0, stage.x(), stage.y(), stage.width(), stage.height())
                       .toImage();
            return !shot.isNull() && Near(shot.pixel(140, 40), 0xFF00FF00);
        },
        20000);
    ASSERT_TRUE(drawn);
    // (50, 50) lies in the first box; (100, 120) and (5, 5) lie outside both boxes, on the white
    // board.
    EXPECT_TRUE(Near(shot.pixel(50, 50), 0xFFFF0000));
    EXPECT_TRUE(Near(shot.pixel(100, 120), 0xFFFFFFFF));
    EXPECT_TRUE(Near(shot.pixel(5, 5), 0xFFFFFFFF));

    x.Close(*window);
    // Exiting at all proves that the delete request reached the player.
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_TRUE(FilesUnder(temp.path()).isEmpty());
    // Also catches an empty folder left behind, which FilesUnder would not see.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}
