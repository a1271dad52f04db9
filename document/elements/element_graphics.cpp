/*
 * Makes, copies and disposes the native graphics objects an element record owns. A picture comes
 * either from its stored bytes (LoadPicture) or from a bitmap decoded already (TakePicture); both
 * dispose the old image first and make the image a clone of the bitmap. ApplyPictureAttributes
 * turns the record's colour matrix and colour key into native image attributes, and
 * BuildPictureAttributes first sets the matrix from an opacity. ReleaseElementGraphics and
 * CopyElementGraphics choose what to dispose or remake by the record's Kind.
 */
#include "document/elements/element_graphics.h"

#include "document/elements/element_slots.h"
#include "document/elements/text_font.h"
#include "document/geometry.h"

#include <algorithm>
#include <vector>

namespace {

void LoadPicture(const std::string& bytes, GdiplusImage& image, GdiplusBitmap& bitmap) {
    // An unreadable picture leaves both objects empty; the element is still made. The picture
    // is decoded once: the image is a clone of the bitmap and shares its frames' pixels until
    // one of them is written to.
    if (!image.IsEmpty()) {
        // The old image is disposed before the bitmap is replaced, so the clone made below is the
        // only image the slot holds.
        image.DisposeImage();
    }
    if (bitmap.CreateBitmapFromStreamICM(bytes)) {
        bitmap.CloneImage(image);
    }
}

void TakePicture(GdiplusBitmap&& taken, GdiplusImage& image, GdiplusBitmap& bitmap) {
    if (!image.IsEmpty()) {
        image.DisposeImage();
    }
    bitmap = std::move(taken);
    if (!bitmap.IsEmpty()) {
        bitmap.CloneImage(image);
    }
}

void DisposePicture(GdiplusImage& image, GdiplusBitmap& bitmap) {
    if (!image.IsEmpty()) {
        image.DisposeImage();
    }
    if (!bitmap.IsEmpty()) {
        bitmap.DisposeImage();
    }
}

} // namespace

void LoadElementPicture(ElementRecord& record) {
    // The kept turned picture was made from the old pixels; dropping it makes the next turned
    // drawing rebuild from the new ones.
    record.TurnedPicture.reset();
    LoadPicture(record.PictureBytes, record.Image, record.Bitmap);
}

void LoadFramePicture(AnimationFrame& frame) {
    LoadPicture(frame.PictureBytes, frame.Image, frame.Bitmap);
}

void TakeElementPicture(ElementRecord& record, GdiplusBitmap&& bitmap) {
    record.TurnedPicture.reset();
    TakePicture(std::move(bitmap), record.Image, record.Bitmap);
}

void TakeFramePicture(AnimationFrame& frame, GdiplusBitmap&& bitmap) {
    TakePicture(std::move(bitmap), frame.Image, frame.Bitmap);
}

bool ApplyPictureAttributes(ElementRecord& record) {
    GdiplusImageAttributes& attributes = record.ImageAttributes;
    if (!attributes.IsEmpty()) {
        attributes.DisposeImageAttributes();
    }
    if (record.ColourMatrix[4][4] == 0.0f) {
        // Drawn through a zero matrix the picture would vanish.
        record.ColourMatrix = TransparencyMatrix(std::max(record.AppliedTransparency, 0));
    }
    // Flattened row by row into 25 values, the form SetImageAttributesColorMatrix takes.
    std::vector<REAL> matrix;
    matrix.reserve(25);
    for (const auto& row : record.ColourMatrix) {
        matrix.insert(matrix.end(), row.begin(), row.end());
    }
    // The && chain stops at the first failure, so no matrix is set on attributes that were not
    // created.
    bool ok = attributes.CreateImageAttributes() && attributes.SetImageAttributesColorMatrix(matrix);
    if (ok && record.TransparentColour > -1) {
        const ARGB key = MakeArgb(record.TransparentColour);
        ok = attributes.SetImageAttributesColorKeys(key, key);
    }
    if (!ok) {
        record.AppliedTransparency = kNoAppliedTransparency;
    }
    return ok;
}

bool BuildPictureAttributes(ElementRecord& record, int transparency) {
    // Setting the matrix first means the zero-matrix fallback in ApplyPictureAttributes never
    // fires here; with transparency 50 the alpha scale is 0.5.
    record.ColourMatrix = TransparencyMatrix(transparency);
    record.AppliedTransparency = transparency;
    return ApplyPictureAttributes(record);
}

void ReleaseElementGraphics(ElementRecord& record) {
    // Only pictures, segments and kinds 15 and 16 dispose native objects here; effect text and
    // shapes fall to default, so their pen and brush are left as they are.
    switch (record.Kind) {
    case KindPicture:
        DisposePicture(record.Image, record.Bitmap);
        if (!record.ImageAttributes.IsEmpty()) {
            record.ImageAttributes.DisposeImageAttributes();
        }
        break;
    case KindSegment:
        for (AnimationFrame& frame : record.SegmentFrames) {
            DisposePicture(frame.Image, frame.Bitmap);
        }
        break;
    case KindText:
    case KindControlText:
        // The font is deleted before the family it was created from.
        record.Text.Font.DeleteFont();
        record.Text.FontFamily.DeleteFontFamily();
        record.Text.TextBrush.DeleteBrush();
        break;
    default:
        break;
    }
}

void CopyElementGraphics(ElementRecord& source, ElementRecord& copy) {
    switch (source.Kind) {
    // The copy must already hold the source's bytes, matrix, opacity and colour key, because
    // everything below reads them from the copy; segment pictures are not loaded here, only their
    // attributes remade.
    case KindPicture:
    case KindSegment:
        if (source.Kind == KindPicture) {
            LoadElementPicture(copy);
        }
        // The copy draws with the source's opacity and colour key from its first frame on.
        ApplyPictureAttributes(copy);
        break;
    case KindText:
    case KindControlText: {
        TextStyle& from = source.Text;
        TextStyle& to = copy.Text;
        if (!from.FontFamily.IsEmpty()) {
            // The font is remade from the source's family name, size and style in pixels, not
            // shared with the source.
            CreateTextFontFamily(to.FontFamily, from.FontFamily.GetFamilyName());
            to.Font.CreateFont(to.FontFamily, static_cast<float>(from.FontSize), from.FontStyle, UnitPixel);
        }
        if (!from.TextBrush.IsEmpty()) {
            to.TextBrush.CreateSolidFill(from.TextBrush.GetSolidFillColor());
        }
        break;
    }
    default:
        // A source without native objects (never drawn) gives a copy without them too.
        if (!source.Pen.IsEmpty()) {
            // The pen is rebuilt from the source's native pen values, not from the state fields.
            copy.Pen.CreatePen1(source.Pen.GetPenColor(), source.Pen.GetPenWidth(), source.Pen.GetPenUnit());
            copy.Pen.SetPenDashStyle(source.Pen.GetPenDashStyle());
        }
        // An arrow's head is filled with the plain brush whatever the brush type.
        if ((source.BrushType > 0 || source.Kind == KindArrow) && !source.Brush.IsEmpty()) {
            copy.Brush.CreateSolidFill(source.Brush.GetSolidFillColor());
        }
        break;
    }
}
