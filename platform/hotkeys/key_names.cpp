#include "platform/hotkeys/key_names.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <vector>

namespace hotkeys {
namespace {

// The table in code order; "s" marks keys typed with Shift. The comma and the single space are
// names too (",, 188" and ",  32").
const QString kTable = QStringLiteral(
    ",Break 3,Backspace 8,退格键 8,Ba 8,Tab 9,Ta 9,Enter 13,回车键 13,En 13,NumEnter 13,Shift 16,"
    "Sh 16,Ctrl 17,Ct 17,Alt 18,Al 18,Pause 19,CapsLock 20,CL 20,Esc 27,空格键 32,空 32,  32,"
    "PageUp 33,PageDown 34,End 35,Home 36,左移 37,← 37,LEFT 37,上移 38,↑ 38,UP 38,右移 39,→ 39,"
    "RIGHT 39,下移 40,↓ 40,DOWN 40,Ins 45,Del 46,Delete 46,删除键 46,开始菜单键 92,快捷菜单键 93,"
    "Num0 96,Num1 97,Num2 98,Num3 99,Num4 100,Num5 101,Num6 102,Num7 103,Num8 104,Num9 105,"
    "Num* 106,Num+ 107,Num- 109,Num. 110,Num/ 111,F1 112,F2 113,F3 114,F4 115,F5 116,F6 117,"
    "F7 118,F8 119,F9 120,F10 121,F11 122,F12 123,NumLock 144,ScrollLock 145,; 186,； 186,： 186,"
    "= 187,, 188,， 188,- 189,. 190,。 190,/ 191,` 192,· 192,[ 219,\\ 220,] 221,' 222,’ 222,‘ 222,"
    ") s48,! s49,！ s49,@ s50,# s51,$ s52,% s53,^ s54,& s55,* s56,( s57,: s186,+ s187,< s188,"
    "_ s189,> s190,? s191,~ s192,{ s219,| s220,} s221,\" s222,“ s222,” s222,");

// Waits while the event loop keeps running, as a key held by hand would.
void WaitKeepingEventsFlowing(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct KeyEntry {
    QString Name;
    int Code = 0;
    bool Shifted = false;
};

// The table split into its entries once. An entry's code is the run of digits (after an
// optional "s") that ends at a comma, so names may hold the comma and the space themselves.
const std::vector<KeyEntry>& Entries() {
    static const std::vector<KeyEntry> entries = [] {
        std::vector<KeyEntry> list;
        static const QRegularExpression entry(QStringLiteral(",(.+?) (s?)(\\d+)(?=,)"));
        auto it = entry.globalMatch(kTable);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            list.push_back(KeyEntry{m.captured(1), m.captured(3).toInt(), !m.captured(2).isEmpty()});
        }
        return list;
    }();
    return entries;
}

void Describe(QString* description, const QString& text) {
    if (description != nullptr) {
        *description = text;
    }
}

// Switches CapsLock so that a named letter comes out in its case; remembers what it did.
void ApplyCapsLock(const CapsLockControl& control, bool upper) {
    short& state = control.CapsLockState;
    const bool on = control.Keys.CapsLockOn();
    if (upper && ((state == 0 && !on) || state == 1)) {
        ToggleCapsLock(control.Keys, kVkCapital, 0, 0);
        state = 2;
    } else if (!upper && ((state == 0 && on) || state == 2)) {
        ToggleCapsLock(control.Keys, kVkCapital, 0, 0);
        state = 1;
    }
}

int Reverse(const QString& name, QString* description) {
    bool ok = false;
    const int code = name.trimmed().toInt(&ok);
    if (!ok) {
        return 0;
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        Describe(description, QString(QChar(code)));
        return 1;
    }
    for (const KeyEntry& e : Entries()) {
        if (!e.Shifted && e.Code == code) {
            Describe(description, e.Name);
            return 1;
        }
    }
    return 0;
}

} // namespace

const QString& KeyNameTable() {
    return kTable;
}

int KeyNameToCode(const QString& name, bool reverse, QString* description, const CapsLockControl* capsLock) {
    if (reverse) {
        return Reverse(name, description);
    }
    if (name.size() == 1) {
        const char16_t c = name.at(0).unicode();
        if (c >= u'A' && c <= u'Z') {
            Describe(description, QStringLiteral("大写"));
            if (capsLock != nullptr) {
                ApplyCapsLock(*capsLock, true);
            }
            return c;
        }
        if (c >= u'0' && c <= u'9') {
            return c;
        }
        if (c >= u'a' && c <= u'z') {
            Describe(description, QStringLiteral("小写"));
            if (capsLock != nullptr) {
                ApplyCapsLock(*capsLock, false);
            }
            return c - u'a' + u'A';
        }
    }
    for (const KeyEntry& e : Entries()) {
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (e.Shifted) {
                Describe(description, QStringLiteral("上档"));
            }
            return e.Code;
        }
    }
    return 0;
}

void ToggleCapsLock(KeyStateSource& keys, int key, int action, int delay) {
    if (action == 0 || action == 1) {
        keys.SendKey(key, true);
    }
    if (action == 0 && delay != 0) {
        WaitKeepingEventsFlowing(delay);
    }
    if (action == 0 || action == 2) {
        keys.SendKey(key, false);
    }
}

} // namespace hotkeys
