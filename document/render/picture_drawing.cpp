#include "document/render/picture_drawing.h"

#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/geometry.h"
#include "document/render/render_pass.h"
#include "document/render/render_timing.h"
#include "document/stage/handles.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr float kAngleTolerance = 1e-7f;

GdiplusImage* SegmentImage(ElementRecord& e, int index) {
    if (index < 1 || static_cast<size_t>(index) > e.SegmentFrames.size()) {
        return nullptr;
    }
    return &e.SegmentFrames[static_cast<size_t>(index - 1)].Image;
}

bool UseAttributes(const ElementRecord& e, const FrameState& s) {
    return s.Transparency != 100 || e.TransparentColour != -1;
}

void ApplyOpacity(ElementRecord& e, const FrameState& s) {
    if (e.ImageAttributes.IsEmpty()) {
        // Attributes that were never made (or failed) are made now, with the key.
        ApplyPictureAttributes(e);
    }
    if (e.AppliedTransparency == s.Transparency) {
        return;
    }
    ColourMatrix5 wanted = e.ColourMatrix;
    // A matrix that was never set (its last diagonal entry, always 1 in a colour matrix, is 0)
    // would paint the picture black: start it from the identity.
    if (wanted[4][4] == 0.0f) {
        wanted = TransparencyMatrix(100);
    }
    wanted[3][3] = static_cast<float>(s.Transparency / 100.0);
    std::vector<REAL> matrix;
    matrix.reserve(25);
    for (const auto& row : wanted) {
        matrix.insert(matrix.end(), row.begin(), row.end());
    }
    // Recorded only once it is really set, so a failed call is tried again next time.
    if (e.ImageAttributes.SetImageAttributesColorMatrix(matrix)) {
        e.ColourMatrix = wanted;
        e.AppliedTransparency = s.Transparency;
    }
}

} // namespace

bool ElementOffscreenPicture(RenderPass& pass, float angle, ElementRecord& e, int stateIndex,
                             int segmentIndex) {
    FrameState& s = e.States[static_cast<size_t>(stateIndex - 1)];
    GdiplusImage* source = segmentIndex > 0 ? SegmentImage(e, segmentIndex) : &e.Image;
    if (source == nullptr || s.Width <= 0 || s.Height <= 0) {
        return false;
    }
    const ARGB key = e.TransparentColour > -1 ? MakeArgb(e.TransparentColour)
                                              : MakeArgb(pass.state.CanvasSettings.BackColour);
    if (!e.TurnedPicture)
        e.TurnedPicture = std::make_unique<TurnedPictureRecord>();
    TurnedPictureRecord& kept = *e.TurnedPicture;
    const std::int64_t sourceKey = source->PixelsKey();
    const bool keyed = e.TransparentColour > -1;
    const bool reuse = sourceKey != 0 && kept.SourceKey == sourceKey && kept.Width == s.Width &&
                       kept.Height == s.Height && kept.Angle == angle && kept.Key == key &&
                       kept.Keyed == keyed && !kept.Picture.IsEmpty();
    bool ok = true;
    if (!reuse) {
        kept.SourceKey = 0;
        // The picture at its displayed size, drawn into a 32-bit ARGB bitmap. (Going through the
        // memory canvas's BMP bytes would drop the alpha and turn the picture's see-through parts
        // black; here they take the key colour like the corners the turn uncovers.)
        GdiplusBitmap flat;
        GdiplusBitmap turned;
        ok = flat.CreateBitmapFromScan02(s.Width, s.Height, PixelFormat32bppARGB);
        if (ok) {
            GdiplusGraphics onFlat;
            ok = onFlat.GetImageGraphicsContext(flat);
            const float w = static_cast<float>(s.Width);
            const float h = static_cast<float>(s.Height);
            if (ok && keyed) {
                // The key comes out before the picture is scaled, as on the unturned path:
                // smoothing would blend the key colour into its neighbours, where the key no
                // longer finds it.
                GdiplusImageAttributes keyOnly;
                ok = keyOnly.CreateImageAttributes() && keyOnly.SetImageAttributesColorKeys(key, key) &&
                     onFlat.DrawImageRectRect2(
                         *source, 0, 0, w, h, 0, 0, static_cast<float>(source->GetImageWidth()),
                         static_cast<float>(source->GetImageHeight()), UnitPixel, &keyOnly);
            } else if (ok) {
                ok = onFlat.DrawImageRectRect(*source, 0, 0, w, h);
            }
        }
        // A keyed picture turns over nothing, so that its edges have no key colour to blend
        // with either; an unkeyed one shows the canvas colour in the corners the turn uncovers.
        ok = ok && flat.RotateBitmap(angle, turned, keyed ? std::nullopt : std::optional<ARGB>(key));
        if (ok) {
            int unit = UnitPixel;
            kept.ImageBounds = turned.GetImageBounds(unit);
            kept.Picture = std::move(turned);
            // Read after the drawing: drawing from a picture never changes its key.
            kept.SourceKey = source->PixelsKey();
            kept.Width = s.Width;
            kept.Height = s.Height;
            kept.Angle = angle;
            kept.Key = key;
            kept.Keyed = keyed;
        }
    }
    if (ok) {
        const HandleRect r{s.Left, s.Top, TruncToInt(static_cast<double>(s.Left) + s.Width),
                           TruncToInt(static_cast<double>(s.Top) + s.Height)};
        const GpRectF& b = kept.ImageBounds;
        const HandlePoint c{TruncToInt(static_cast<double>(s.Left) + e.CentreX),
                            TruncToInt(static_cast<double>(s.Top) + e.CentreY)};
        const HandlePoint p = RotatedElementCorners(r, c, angle, pass.player);
        pass.rotatedRect = {static_cast<float>(p.x), static_cast<float>(p.y),
                            static_cast<float>(TruncToInt(b.Width)),
                            static_cast<float>(TruncToInt(b.Height))};
        s.Angle = angle;
        e.Angle = angle;
        e.Bounds = pass.rotatedRect;
        // Kept with the element: the next frame with the same turn draws it again as it is.
        pass.rotated = &kept.Picture;
    }
    return ok;
}

bool DrawPictureElement(RenderPass& pass, ElementRecord& e, int stateIndex) {
    FrameState& s = e.States[static_cast<size_t>(stateIndex - 1)];
    bool rotated = false;
    GdiplusImage* picture = &e.Image;

    if (e.Kind == KindPicture) {
        float a = 0.0f;
        if (e.Moving == 1) {
            if (e.FollowPath == 1) {
                a = LineAngle(TruncToInt(pass.motion.Previous.X), TruncToInt(pass.motion.Previous.Y),
                              TruncToInt(pass.motion.Next.X), TruncToInt(pass.motion.Next.Y));
            }
        } else {
            a = s.Angle;
        }
        if (a > kAngleTolerance) {
            rotated = ElementOffscreenPicture(pass, a, e, stateIndex);
        }
    } else {
        // The player chooses among its stored picture count, never beyond the list.
        const int limit = pass.player ? e.SegmentFrameCount : static_cast<int>(e.SegmentFrames.size());
        const SegmentChoice choice = ChooseSegmentFrame(pass.frame - e.FirstFrame, pass.frameMs,
                                                        e.SegmentDuration, e.SegmentFrames, limit);
        picture = SegmentImage(e, choice.Index);
        if (picture == nullptr) {
            return false; // a segment without pictures draws nothing
        }
        if (e.TimedRotation == 1 && e.FollowPath == 0 && choice.Elapsed > 0) {
            e.Angle = TimedRotationAngle(choice.Elapsed, e.RotationInterval, e.RotationStep);
            if (e.Angle > kAngleTolerance) {
                rotated = ElementOffscreenPicture(pass, e.Angle, e, stateIndex, choice.Index);
            }
        }
        if (e.Moving == 1 && e.FollowPath == 1) {
            const GpPointF p = pass.motion.Previous;
            const GpPointF n = pass.motion.Next;
            const int dist = MotionSegmentLength(p, n, pass.player);
            float a = dist > 2 ? LineAngle(TruncToInt(p.X), TruncToInt(p.Y), TruncToInt(n.X), TruncToInt(n.Y))
                               : 0.0f;
            if (std::fabs(a) <= kAngleTolerance) {
                a = s.Angle;
            }
            if (a > kAngleTolerance) {
                rotated = ElementOffscreenPicture(pass, a, e, stateIndex, choice.Index);
            }
        } else if (e.Moving != 1 && s.Angle > kAngleTolerance) {
            // A timed rotation has already written its angle into the state: no second turn.
            if (!rotated) {
                rotated = ElementOffscreenPicture(pass, s.Angle, e, stateIndex, choice.Index);
            }
        }
    }

    const bool attributes = UseAttributes(e, s);
    if (attributes) {
        ApplyOpacity(e, s);
    }
    if (rotated) {
        const GpRectF& r = pass.rotatedRect;
        const float x = pass.StageX(r.X);
        const float y = pass.StageY(r.Y);
        if (attributes) {
            pass.g.DrawImageRectRect2(*pass.rotated, x, y, r.Width, r.Height, 0, 0, r.Width, r.Height,
                                      UnitPixel, &e.ImageAttributes);
        } else {
            pass.g.DrawImageRectRect(*pass.rotated, x, y, r.Width, r.Height);
        }
        return true;
    }
    const float x = pass.StageX(s.Left);
    const float y = pass.StageY(s.Top);
    if (attributes) {
        // The picture's own pixels are the source, as when it is drawn without colour changes: an
        // element made at another size (its natural size then that size) would show a part of
        // its picture, or nothing, once faded or keyed.
        pass.g.DrawImageRectRect2(*picture, x, y, static_cast<float>(s.Width), static_cast<float>(s.Height),
                                  0, 0, static_cast<float>(picture->GetImageWidth()),
                                  static_cast<float>(picture->GetImageHeight()), UnitPixel,
                                  &e.ImageAttributes);
    } else {
        pass.g.DrawImageRectRect(*picture, x, y, static_cast<float>(s.Width), static_cast<float>(s.Height));
    }
    return false;
}
