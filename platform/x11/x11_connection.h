#pragma once
// The program's own X11 connection, taken from Qt's native interface, and small RAII helpers for
// xcb replies. Null when the program does not run on X11 (the offscreen platform, Wayland).

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform::x11 {

// Qt's connection to the X server, or null when the session is not X11.
xcb_connection_t* Connection();

// The root window of the first screen; 0 without a connection.
xcb_window_t RootWindow();

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// An xcb reply, freed when it goes out of scope.
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The atom of `name`, 0 when it cannot be interned.
xcb_atom_t Atom(const char* name);

} // namespace platform::x11
