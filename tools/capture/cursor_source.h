#pragma once
// The mouse cursor as it shows: its picture and its hot spot (the pixel of the picture that
// points). The X11 source asks the XFixes extension; the fake one holds a picture a test gives.

#include <QImage>
#include <QPoint>

#include <optional>

namespace capture {

struct CursorPicture {
    QImage Image; // ARGB32, premultiplied or not
    QPoint HotSpot;
};

class CursorSource {
public:
    virtual ~CursorSource() = default;
    // The cursor's picture now; nothing when it cannot be read.
    virtual std::optional<CursorPicture> Cursor() = 0;
};

class FakeCursorSource : public CursorSource {
public:
    explicit FakeCursorSource(CursorPicture cursor) : cursor_(std::move(cursor)) {}
    std::optional<CursorPicture> Cursor() override { return cursor_; }

private:
    CursorPicture cursor_;
};

} // namespace capture
