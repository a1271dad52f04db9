#pragma once
// The main window's hotkey registrations. The watcher that polls the keys arrives with its own
// window code; until then a registration is only recorded here.

#include <QString>

#include <functional>
#include <vector>

struct HotkeyRegistration {
    QString Combination; // "CTRL+F9"
    QString Name;        // handed to the routine when the combination fires
    std::function<void(const QString&)> Routine;
    bool StartWatching = false;
    int PollInterval = 0;   // ms
    int RepeatInterval = 0; // ms a held combination waits before it fires again
};

class HotkeyTable {
public:
    void RegisterHotkey(HotkeyRegistration registration) { records_.push_back(std::move(registration)); }
    const std::vector<HotkeyRegistration>& Records() const { return records_; }

private:
    std::vector<HotkeyRegistration> records_;
};
