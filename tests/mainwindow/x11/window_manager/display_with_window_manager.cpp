/*
 * Starts an Xvfb server and an openbox window manager as child processes, then points DISPLAY and
 * QT_QPA_PLATFORM at the new display. The constructor runs StartServer first, which learns the
 * display number through a pipe and stores it in display_; StartWindowManager then needs that
 * number for openbox's environment and to poll the root window. A failing step leaves its reason
 * in fault_ and the environment unchanged. The destructor stops openbox before the server, each
 * with SIGTERM and a blocking wait.
 */
#include "display_with_window_manager.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Each wait (the server's number, the window manager's properties) gets at most this long.
constexpr auto kStartBound = std::chrono::seconds(10);

// Starts `argv` with `environment`, its output thrown away; -1 when it cannot run (not installed).
pid_t Spawn(const std::vector<std::string>& args, char* const* environment) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // The p variant searches PATH, so the bare program name is enough.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

void Stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting reaps the child, and the -1 makes a second Stop do nothing.
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

bool Exited(pid_t pid) {
    // With WNOHANG this returns 0 while the child runs and equals pid only once it has exited,
    // which also reaps it.
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

bool RootHas(xcb_connection_t* c, xcb_window_t root, const char* name) {
    // With only_if_exists set, a name never interned yields XCB_ATOM_NONE instead of being
    // created, so it reads as absent.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t a = atom->atom;
    std::free(atom);
    if (a == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_property_reply_t* value =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool has = value != nullptr && value->type != XCB_ATOM_NONE;
    std::free(value);
    return has;
}

} // namespace

DisplayWithWindowManager::DisplayWithWindowManager(int width, int height) {
    // The window manager starts only once the server has given a display.
    if (!StartServer(width, height) || !StartWindowManager()) {
        return;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

DisplayWithWindowManager::~DisplayWithWindowManager() {
    Stop(windowManager_);
    Stop(server_);
}

bool DisplayWithWindowManager::StartServer(int width, int height) {
    // The server picks a free display and writes its number down the pipe once it takes clients.
    int ends[2];
    if (pipe(ends) != 0) {
        fault_ = "no pipe";
        return false;
    }
    // Only the read end is close-on-exec: the write end must be inherited, since its number is
    // passed as -displayfd.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn(
        {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", screen, "-nolisten", "tcp"}, environ);
    // With the parent's write end closed, read returns 0 once the server closes or exits, so the
    // loop ends instead of waiting out the deadline.
    close(ends[1]);
    if (server_ < 0) {
        close(ends[0]);
        fault_ = "Xvfb is not installed";
        return false;
    }
    std::string number;
    const auto deadline = Clock::now() + kStartBound;
    while (Clock::now() < deadline) {
        pollfd p{ends[0], POLLIN, 0};
        // The 100 ms timeout lets the deadline be checked again when nothing arrives.
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        // Digits gather until the newline: "99\n" gives number "99" and display ":99".
        if (read(ends[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(ends[0]);
    if (number.empty()) {
        fault_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool DisplayWithWindowManager::StartWindowManager() {
    std::vector<std::string> entries;
    // openbox gets the new DISPLAY through its own copy, since the process's DISPLAY is set only
    // after both have started.
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
            entries.emplace_back(*e);
        }
    }
    entries.push_back("DISPLAY=" + display_);
    std::vector<char*> environment;
    for (std::string& e : entries) {
        // These pointers point into entries, which must outlive the spawn.
        environment.push_back(e.data());
    }
    environment.push_back(nullptr);
    windowManager_ = Spawn({"openbox", "--sm-disable"}, environment.data());
    if (windowManager_ < 0) {
        fault_ = "openbox is not installed";
        return false;
    }
    // It runs once it has announced what it supports and the screen's work area.
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    bool running = false;
    // On failure the connection still exists, so running stays false but xcb_disconnect is still
    // called.
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto deadline = Clock::now() + kStartBound;
        // A crashed openbox ends the wait at once instead of after the full bound.
        while (!running && Clock::now() < deadline && !Exited(windowManager_)) {
            running = RootHas(c, root, "_NET_SUPPORTING_WM_CHECK") && RootHas(c, root, "_NET_SUPPORTED") &&
                      RootHas(c, root, "_NET_WORKAREA");
            if (!running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    xcb_disconnect(c);
    if (!running) {
        fault_ = "openbox did not start";
    }
    return running;
}
