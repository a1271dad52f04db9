#pragma once
// An X display of a test program's own: an Xvfb screen of the size it asks for, with openbox
// framing its windows as on a desktop. Made before the QApplication (which connects to the display
// it finds in DISPLAY) and stopped after it.

#include <sys/types.h>

#include <string>

class DisplayWithWindowManager {
public:
    // Starts both and waits, for a bounded time, until the window manager runs; DISPLAY and
    // QT_QPA_PLATFORM then name the new display.
    DisplayWithWindowManager(int width, int height);
    ~DisplayWithWindowManager(); // stops the window manager, then the server
    DisplayWithWindowManager(const DisplayWithWindowManager&) = delete;
    DisplayWithWindowManager& operator=(const DisplayWithWindowManager&) = delete;

    // Why there is no display ("" when it runs): a program missing, or one that did not start.
    const std::string& Fault() const { return fault_; }

private:
    bool StartServer(int width, int height);
    bool StartWindowManager();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string fault_;
};
