/*
 * Draws one frame of the animation into a stage-sized back buffer. The constructor decodes each
 * picture and segment picture once, indexed by element slot. Render clears the buffer, fills the
 * stage background, then walks the layers from first to last and each layer's list in order, so
 * later elements paint over earlier ones. Each live, visible element whose frame range covers the
 * frame is drawn from its state for that frame. A directional move is computed from elapsed frames
 * and written back into that state, which is why Render takes the state as non-const.
 */
#include "player/player_renderer.h"

#include "document/picture_loading.h"
#include "document/render_timing.h"
#include "platform/gdiplus/font_aliases.h"
#include "platform/text/gbk.h"
#include "player/player_payload.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Goes through PlayerArgb, so red and blue are swapped and the colour is opaque.
QColor Colour(int colourValue) {
    return QColor::fromRgba(static_cast<QRgb>(PlayerArgb(colourValue)));
}

// A key of -1 means no transparency. Otherwise every pixel whose RGB matches the key becomes fully
// transparent. The image is first converted to ARGB32 so that each scan line can be read as one
// QRgb per pixel.
QImage Decode(const std::string& bytes, int transparentColour) {
    QImage image = PictureBytesToImage(bytes);
    if (image.isNull()) {
        return image;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (transparentColour != -1) {
        const QRgb key = static_cast<QRgb>(PlayerArgb(transparentColour));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Setting the alpha bits before comparing makes the match depend on RGB alone.
                if ((line[x] | 0xFF000000u) == key) {
                    line[x] = 0;
                }
            }
        }
    }
    return image;
}

QPen ShapePen(const ElementRecord& e, const FrameState& s) {
    QPen pen(Colour(s.PenColour));
    // A negative width becomes 0, which Qt draws as a one-pixel cosmetic pen.
    pen.setWidthF(std::max(0, s.PenWidth));
    static constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    // PenType 0 to 4 picks a dash style from the table; any other value draws solid.
    pen.setStyle(e.PenType >= 0 && e.PenType < 5 ? kDashes[e.PenType] : Qt::SolidLine);
    return pen;
}

// The fill of a shape; a gradient needs both of its points, without them there is no fill.
QBrush ShapeBrush(const ElementRecord& e, const FrameState& s, QPointF base) {
    // BrushType 1 fills solid, 2 fills with a repeating linear gradient between the first two
    // points of the state, and anything else leaves no fill.
    if (e.BrushType == 1) {
        return QBrush(Colour(s.BrushColour));
    }
    if (e.BrushType == 2 && s.Points.size() >= 2) {
        QLinearGradient gradient(base + QPointF(s.Points[0].X, s.Points[0].Y),
                                 base + QPointF(s.Points[1].X, s.Points[1].Y));
        gradient.setColorAt(0, Colour(s.BrushColour));
        gradient.setColorAt(1, Colour(s.BrushColour2));
        gradient.setSpread(QGradient::RepeatSpread);
        return QBrush(gradient);
    }
    return Qt::NoBrush;
}

QPolygonF StagePoints(const FrameState& s, QPointF base) {
    QPolygonF polygon;
    for (const GpPointF& p : s.Points) {
        polygon << base + QPointF(p.X, p.Y);
    }
    return polygon;
}

void DrawShape(QPainter& painter, const ElementRecord& e, const FrameState& s, QPointF base) {
    const QRectF rect(base.x(), base.y(), s.Width, s.Height);
    const QPolygonF points = StagePoints(s, base);
    painter.setPen(ShapePen(e, s));
    // The brush is cleared so that each case below sets its own fill and none carries over.
    painter.setBrush(Qt::NoBrush);
    switch (e.Kind) {
    case KindEllipse:
    case KindRectangle: {
        const QBrush fill = ShapeBrush(e, s, base);
        if (fill.style() != Qt::NoBrush) {
            QPainterPath area;
            if (e.Kind == KindEllipse) {
                area.addEllipse(rect);
            } else {
                // A solid-filled rectangle's fill starts one pixel in at the left and top; a
                // gradient fills the whole rectangle. The outline is drawn over it afterwards.
                area.addRect(e.BrushType == 1 ? rect.adjusted(1, 1, 0, 0) : rect);
            }
            painter.fillPath(area, fill);
        }
        if (e.Kind == KindEllipse) {
            painter.drawEllipse(rect);
        } else {
            painter.drawRect(rect);
        }
        break;
    }
    case KindLine:
    case KindArrow:
        // A line uses its first two points; extra points are ignored and fewer draw nothing.
        if (points.size() >= 2) {
            painter.drawLine(points[0], points[1]);
            if (e.Kind == KindArrow) {
                const QPointF tip = points[1];
                // The head has two sides 10 px long at ±30° from the line, pointing back from the
                // tip. Example: a line pointing right gives corners at the tip plus (-8.66, 5) and
                // (-8.66, -5).
                const double angle = std::atan2(tip.y() - points[0].y(), tip.x() - points[0].x());
                const double spread = std::numbers::pi / 6;
                QPolygonF head;
                head << tip << tip - QPointF(10 * std::cos(angle - spread), 10 * std::sin(angle - spread))
                     << tip - QPointF(10 * std::cos(angle + spread), 10 * std::sin(angle + spread));
                painter.setBrush(Colour(s.BrushColour));
                painter.drawPolygon(head);
            }
        }
        break;
    case KindPolygon:
        if (!points.isEmpty()) {
            if (e.BrushType == 1) {
                painter.setBrush(Colour(s.BrushColour));
            }
            // Only BrushType 1 fills a polygon, with the odd-even rule, so self-crossing parts are
            // left unfilled.
            painter.drawPolygon(points, Qt::OddEvenFill);
        }
        break;
    case KindPolyline:
        painter.drawPolyline(points);
        break;
    case KindLongCurve:
    case KindCurve:
        // Four or more points make one cubic curve from the first four; fewer are joined by
        // straight segments.
        if (points.size() >= 4) {
            QPainterPath curve(points[0]);
            curve.cubicTo(points[1], points[2], points[3]);
            painter.drawPath(curve);
        } else {
            painter.drawPolyline(points);
        }
        break;
    case KindPath: {
        QPainterPath path;
        // The path points come from the element, not the frame state, so only the base moves the
        // path. Only as many points as both lists hold are used.
        const size_t count = std::min(e.PathPoints.size(), e.PathPointTypes.size());
        for (size_t i = 0; i < count; ++i) {
            const QPointF p = base + QPointF(e.PathPoints[i].X, e.PathPoints[i].Y);
            const int type = e.PathPointTypes[i] & 0x07;
            // The low three bits give the type: 3 with two more points takes them as the second
            // control point and the end; 0, or the first point, starts a figure; anything else
            // draws a line.
            if (type == 3 && i + 2 < count) {
                const QPointF c2 = base + QPointF(e.PathPoints[i + 1].X, e.PathPoints[i + 1].Y);
                const QPointF end = base + QPointF(e.PathPoints[i + 2].X, e.PathPoints[i + 2].Y);
                path.cubicTo(p, c2, end);
                i += 2;
            } else if (type == 0 || i == 0) {
                path.moveTo(p);
            } else {
                path.lineTo(p);
            }
        }
        painter.drawPath(path);
        break;
    }
    default:
        // Any kind not listed here, such as brush strokes and points, draws nothing.
        break; // brush strokes and points have nothing to draw
    }
}

void DrawText(QPainter& painter, const ElementRecord& e, const FrameState& s, int stateIndex, QPointF base) {
    std::string text = e.Text.Text;
    // Example: with TypingFrames 10, the element's 10th frame still shows typed text and the 11th
    // shows the whole text.
    if (e.Text.TypingEffect != 0 && stateIndex <= e.Text.TypingFrames) {
        text = TypedText(text, s.VisibleChars);
    }
    // Windows faces ("宋体", "Arial") resolve to installed fonts; an unknown one falls back.
    const QString face = platform::GbkToQString(e.Text.FontName);
    // A face that does not resolve falls back to generic family 0.
    QFont font(platform::ResolveFontFamily(face).value_or(platform::GenericFontFamily(0)));
    // Pixel size is at least 1, so a zero or negative size still gives a usable font.
    font.setPixelSize(std::max(1, s.FontSize));
    // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out, each independent.
    font.setBold((e.Text.FontStyle & 1) != 0);
    font.setItalic((e.Text.FontStyle & 2) != 0);
    font.setUnderline((e.Text.FontStyle & 4) != 0);
    font.setStrikeOut((e.Text.FontStyle & 8) != 0);
    painter.setFont(font);
    painter.setPen(Colour(s.TextColour));
    // The text wraps inside the state's rectangle.
    painter.drawText(QRectF(base.x(), base.y(), s.Width, s.Height), Qt::TextWordWrap,
                     platform::GbkToQString(text));
}

} // namespace

// 0° points up and 90° right, as screen y grows downward; results are truncated toward zero.
// Example: from (100, 100) at distance 10, 90° gives (110, 100) and 0° gives (100, 90).
void PointInDirection(int x, int y, int distance, float degrees, int& outX, int& outY) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    outX = static_cast<int>(std::trunc(x + distance * std::sin(radians)));
    outY = static_cast<int>(std::trunc(y - distance * std::cos(radians)));
}

PlayerRenderer::PlayerRenderer(const PlayerState& state) {
    // Slot i holds the pictures of element number i + 1. Elements with NoHitTest set are skipped,
    // so their images stay null and Render draws nothing for them.
    pictures_.resize(state.ElementList.size());
    for (size_t i = 0; i < state.ElementList.size(); ++i) {
        const ElementRecord& e = state.ElementList[i];
        if (e.NoHitTest != 0) {
            continue;
        }
        if (e.Kind == KindPicture) {
            pictures_[i].picture = Decode(e.PictureBytes, e.TransparentColour);
        } else if (e.Kind == KindSegment) {
            for (const AnimationFrame& frame : e.SegmentFrames) {
                pictures_[i].segment.push_back(Decode(frame.PictureBytes, e.TransparentColour));
            }
        }
    }
}

void PlayerRenderer::Render(PlayerState& state, int frame, QImage& backBuffer) const {
    const PlayerCanvas& canvas = state.CanvasSettings;
    // The buffer is reallocated only when its size or format differs. A negative side is clamped
    // to 0, and a zero-sized stage yields a null image, so Render returns without drawing.
    if (backBuffer.width() != canvas.Width || backBuffer.height() != canvas.Height ||
        backBuffer.format() != QImage::Format_ARGB32_Premultiplied) {
        backBuffer = QImage(std::max(0, canvas.Width), std::max(0, canvas.Height),
                            QImage::Format_ARGB32_Premultiplied);
    }
    if (backBuffer.isNull()) {
        return;
    }
    // The whole buffer first gets a fixed colour, and then the stage rectangle gets the background
    // colour.
    backBuffer.fill(QColor::fromRgba(0xFF80A080u));
    QPainter painter(&backBuffer);
    // Drawing is not antialiased, as the stage surface's default is.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(canvas.OriginX, canvas.OriginY, canvas.Width, canvas.Height),
                     QColor::fromRgba(static_cast<QRgb>(canvas.BackArgb)));

    // Both the layer count and the table size bound the loop, so a count larger than the table
    // cannot index past it; the same holds for each layer's Count.
    const int layers = std::min<int>(state.LayerCount, static_cast<int>(state.LayerTable.size()));
    for (int layer = 0; layer < layers; ++layer) {
        const LayerRecord& record = state.LayerTable[static_cast<size_t>(layer)];
        const int count = std::min<int>(record.Count, static_cast<int>(record.Elements.size()));
        for (int position = 0; position < count; ++position) {
            const int number = record.Elements[static_cast<size_t>(position)];
            // A number below 1 or beyond the element list is skipped.
            if (number < 1 || !state.HasElement(number)) {
                continue;
            }
            ElementRecord& e = state.Element(number);
            // The frame range is inclusive at both ends.
            if (!e.IsLive() || e.Hidden != 0 || frame < e.FirstFrame || frame > e.LastFrame) {
                continue;
            }
            // A frame with no state of its own is skipped.
            FrameState* s = e.StateForFrame(frame);
            if (s == nullptr) {
                continue;
            }
            // stateIndex counts from 1 and elapsedFrames from 0. Example: FirstFrame 5, frame 7
            // gives 3 and 2.
            const int stateIndex = frame - e.FirstFrame + 1;
            const int elapsedFrames = frame - e.FirstFrame;
            // The position is measured from the first state's centre each time, not added up frame
            // by frame, so it depends only on elapsed frames. It is written into the current
            // state, which is shared with everything else that reads the state.
            if (e.Moving == 1 && e.DirectionalMove != 0 && e.MotionPathLength <= 0 && elapsedFrames > 0) {
                const int distance =
                    TravelledDistance(elapsedFrames, state.PlayInterval, e.MoveInterval, e.MoveStep);
                if (distance > 0) {
                    const FrameState& first = e.States.front();
                    int x = 0;
                    int y = 0;
                    PointInDirection(first.Left + e.CentreX, first.Top + e.CentreY, distance, e.Direction, x,
                                     y);
                    // Converts the centre point back into a top-left corner.
                    s->Left = x - e.CentreX;
                    s->Top = y - e.CentreY;
                }
            }
            const QPointF base(static_cast<double>(canvas.OriginX) + s->Left,
                               static_cast<double>(canvas.OriginY) + s->Top);
            painter.save();
            float angle = e.Angle;
            int segmentPicture = 1;
            if (e.Kind == KindSegment) {
                std::vector<int> delays;
                for (const AnimationFrame& f : e.SegmentFrames) {
                    delays.push_back(f.Delay);
                }
                // The returned index counts from 1, as the picture lookup below subtracts 1. The
                // returned elapsed time also drives a timed rotation.
                const SegmentChoice choice = ChooseSegmentPicture(
                    elapsedFrames, state.PlayInterval, e.SegmentDuration, delays, e.SegmentFrameCount);
                segmentPicture = choice.Index;
                if (e.TimedRotation != 0) {
                    angle += TimedRotationAngle(choice.Elapsed, e.RotationInterval, e.RotationStep);
                }
            } else if (e.TimedRotation != 0 && elapsedFrames > 0) {
                // Outside segments the elapsed time is elapsed frames times the play interval.
                angle += TimedRotationAngle(elapsedFrames * state.PlayInterval, e.RotationInterval,
                                            e.RotationStep);
            }
            // Rotation turns the painter about the element's centre point and applies only to
            // pictures and segments; shapes and text ignore the angle.
            if (angle != 0.0f && (e.Kind == KindPicture || e.Kind == KindSegment)) {
                const QPointF centre = base + QPointF(e.CentreX, e.CentreY);
                painter.translate(centre);
                painter.rotate(angle);
                painter.translate(-centre);
            }
            const QRectF rect(base.x(), base.y(), s->Width, s->Height);
            // An element beyond the decoded slots gets empty pictures and so draws nothing.
            static const Pictures none;
            const size_t slot = static_cast<size_t>(number) - 1;
            const Pictures& pictures = slot < pictures_.size() ? pictures_[slot] : none;
            if (e.Kind == KindPicture || e.Kind == KindSegment) {
                const QImage* image = &pictures.picture;
                if (e.Kind == KindSegment) {
                    // An index below 1 is treated as 1; one past the decoded pictures gives no
                    // image.
                    const size_t index = static_cast<size_t>(std::max(1, segmentPicture)) - 1;
                    image = index < pictures.segment.size() ? &pictures.segment[index] : nullptr;
                }
                if (image != nullptr && !image->isNull()) {
                    // Transparency is a percentage of opacity, clamped to 0..100. Example: 40
                    // draws at opacity 0.4, and 0 draws nothing visible.
                    painter.setOpacity(std::clamp(s->Transparency, 0, 100) / 100.0);
                    painter.drawImage(rect, *image);
                }
            } else if (e.Kind == KindText || e.Kind == KindControlText) {
                DrawText(painter, e, *s, stateIndex, base);
            } else if (e.Kind < KindPicture) {
                // Kinds below KindPicture are the drawn shapes.
                DrawShape(painter, e, *s, base);
            }
            // Restoring undoes the rotation, opacity, pen, brush and font before the next element.
            painter.restore();
        }
    }
}
