#include "platform/hotkeys/x11_key_state_source.h"

#include "platform/x11/x11_connection.h"

#include <xcb/xtest.h>

#include <algorithm>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace hotkeys {

using platform::x11::Connection;
using platform::x11::Reply;

std::vector<uint32_t> KeySymbolsOfVirtualKey(int code) {
    if (code >= 'A' && code <= 'Z') {
        return {static_cast<uint32_t>(XK_a + (code - 'A'))};
    }
    if (code >= '0' && code <= '9') {
        return {static_cast<uint32_t>(XK_0 + (code - '0'))};
    }
    if (code >= 96 && code <= 105) {
        return {static_cast<uint32_t>(XK_KP_0 + (code - 96))};
    }
    if (code >= 112 && code <= 135) {
        return {static_cast<uint32_t>(XK_F1 + (code - 112))};
    }
    switch (code) {
    case 3:
        return {XK_Break};
    case 8:
        return {XK_BackSpace};
    case 9:
        return {XK_Tab};
    case 13:
        return {XK_Return, XK_KP_Enter};
    case 16:
        return {XK_Shift_L, XK_Shift_R};
    case 17:
        return {XK_Control_L, XK_Control_R};
    case 18:
        return {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R};
    case 19:
        return {XK_Pause};
    case 20:
        return {XK_Caps_Lock};
    case 27:
        return {XK_Escape};
    case 32:
        return {XK_space};
    case 33:
        return {XK_Prior};
    case 34:
        return {XK_Next};
    case 35:
        return {XK_End};
    case 36:
        return {XK_Home};
    case 37:
        return {XK_Left};
    case 38:
        return {XK_Up};
    case 39:
        return {XK_Right};
    case 40:
        return {XK_Down};
    case 45:
        return {XK_Insert};
    case 46:
        return {XK_Delete};
    case 91:
        return {XK_Super_L};
    case 92:
        return {XK_Super_R};
    case 93:
        return {XK_Menu};
    case 106:
        return {XK_KP_Multiply};
    case 107:
        return {XK_KP_Add};
    case 109:
        return {XK_KP_Subtract};
    case 110:
        return {XK_KP_Decimal};
    case 111:
        return {XK_KP_Divide};
    case 144:
        return {XK_Num_Lock};
    case 145:
        return {XK_Scroll_Lock};
    case 186:
        return {XK_semicolon};
    case 187:
        return {XK_equal};
    case 188:
        return {XK_comma};
    case 189:
        return {XK_minus};
    case 190:
        return {XK_period};
    case 191:
        return {XK_slash};
    case 192:
        return {XK_grave};
    case 219:
        return {XK_bracketleft};
    case 220:
        return {XK_backslash};
    case 221:
        return {XK_bracketright};
    case 222:
        return {XK_apostrophe};
    default:
        return {};
    }
}

X11KeyStateSource::X11KeyStateSource() {
    if (Connection() != nullptr) {
        events_ = std::make_unique<X11KeyEvents>();
    }
}

X11KeyStateSource::~X11KeyStateSource() = default;

void X11KeyStateSource::TakeKeyEvents(std::set<int>* down) {
    if (!events_) {
        return;
    }
    for (const KeyTransition& event : events_->TakeEvents()) {
        transitions_.Add(event);
        if (down != nullptr) {
            if (event.Down) {
                down->insert(event.Key);
            } else {
                down->erase(event.Key);
            }
        }
    }
}

void X11KeyStateSource::BeginPoll() {
    TakeKeyEvents();
    const bool allUp = events_ && events_->SeesEveryPress() && transitions_.Empty() && !keyMayBeDown_;
    if (!allUp) {
        // The key map corrects what the log cannot know: keys held since before it began, and
        // transitions it missed. Events that come while the map is read may be in it already or
        // not; taken after it, each key ends as its last one says either way.
        std::set<int> down;
        if (!ReadKeymap(down)) {
            down.clear();
        }
        TakeKeyEvents(&down);
        transitions_.SetDownNow(std::move(down));
    }
    period_ = transitions_.TakePeriod();
    keyMayBeDown_ = !period_.DownNow.empty();
    inPoll_ = true;
}

void X11KeyStateSource::EndPoll() {
    inPoll_ = false;
}

bool X11KeyStateSource::ReadKeymap(std::set<int>& down) const {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return false;
    }
    const Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keymap) {
        return false;
    }
    down.clear();
    for (int keycode = 0; keycode < 256; ++keycode) {
        if (((keymap->keys[keycode / 8] >> (keycode % 8)) & 1) != 0) {
            down.insert(keycode);
        }
    }
    return true;
}

bool X11KeyStateSource::Available() const {
    return Connection() != nullptr;
}

void X11KeyStateSource::LoadKeyboardMapping() {
    mappingLoaded_ = true;
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    if (!mapping) {
        return;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int k = 0; k < count; ++k) {
        for (int s = 0; s < perCode && k * perCode + s < length; ++s) {
            const xcb_keysym_t symbol = symbols[k * perCode + s];
            if (symbol == 0) {
                continue;
            }
            auto& codes = keycodesBySymbol_[symbol];
            const auto keycode = static_cast<uint8_t>(first + k);
            if (codes.empty() || codes.back() != keycode) {
                codes.push_back(keycode);
            }
        }
    }
}

const std::vector<uint8_t>& X11KeyStateSource::KeyCodesOf(int code) {
    if (!mappingLoaded_) {
        LoadKeyboardMapping();
    }
    auto found = keycodesByVirtualKey_.find(code);
    if (found != keycodesByVirtualKey_.end()) {
        return found->second;
    }
    std::vector<uint8_t> keycodes;
    for (uint32_t symbol : KeySymbolsOfVirtualKey(code)) {
        const auto it = keycodesBySymbol_.find(symbol);
        if (it != keycodesBySymbol_.end()) {
            keycodes.insert(keycodes.end(), it->second.begin(), it->second.end());
        }
    }
    return keycodesByVirtualKey_.emplace(code, std::move(keycodes)).first->second;
}

bool X11KeyStateSource::KeyDown(int code) {
    const std::vector<uint8_t>& keycodes = KeyCodesOf(code);
    std::set<int> now;
    if (keycodes.empty() || (!inPoll_ && !ReadKeymap(now))) {
        return false;
    }
    const std::set<int>& down = inPoll_ ? period_.DownNow : now;
    return std::any_of(keycodes.begin(), keycodes.end(),
                       [&](uint8_t keycode) { return down.count(keycode) > 0; });
}

bool X11KeyStateSource::CombinationDown(const std::vector<int>& codes) {
    if (!inPoll_) {
        return std::all_of(codes.begin(), codes.end(), [this](int code) { return KeyDown(code); });
    }
    std::vector<std::vector<int>> groups;
    for (int code : codes) {
        const std::vector<uint8_t>& keycodes = KeyCodesOf(code);
        groups.emplace_back(keycodes.begin(), keycodes.end());
    }
    return period_.DownTogether(groups);
}

bool X11KeyStateSource::CapsLockOn() {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = platform::x11::RootWindow();
    if (c == nullptr || root == 0) {
        return false;
    }
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    return pointer && (pointer->mask & XCB_MOD_MASK_LOCK) != 0;
}

bool X11KeyStateSource::SendKey(int code, bool down) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return false;
    }
    const std::vector<uint8_t>& keycodes = KeyCodesOf(code);
    if (keycodes.empty()) {
        return false;
    }
    const xcb_void_cookie_t cookie =
        xcb_test_fake_input_checked(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodes.front(),
                                    XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    return !error;
}

} // namespace hotkeys
