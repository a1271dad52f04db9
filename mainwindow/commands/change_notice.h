#pragma once
// What a command or a panel edit changed, so that the window refreshes only what it must: the
// property panel after a selection or element change, the layer list after a layer change.

namespace change {

enum Flag : unsigned {
    Elements = 1u << 0,  // fields or states of elements, or elements added or released
    Frames = 1u << 1,    // the frame table or display ranges
    Layers = 1u << 2,    // layer membership or the number of layers
    Selection = 1u << 3, // SelectionList
    Stage = 1u << 4,     // the stage settings (size, colour): the stage is laid out again
    Redraw = 1u << 5,    // the current frame should be drawn again
};

} // namespace change

struct ChangeNotice {
    unsigned Flags = 0;

    bool Has(unsigned flag) const { return (Flags & flag) != 0; }
    bool Empty() const { return Flags == 0; }
    ChangeNotice& operator|=(ChangeNotice other) {
        Flags |= other.Flags;
        return *this;
    }
    friend bool operator==(const ChangeNotice&, const ChangeNotice&) = default;
};

inline ChangeNotice Changed(unsigned flags) {
    return ChangeNotice{flags};
}
