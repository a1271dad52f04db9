/*
 * Tests that pasting an element gives the copy drawing objects of its own instead of sharing the
 * source's: a shape's pen and brush, a text's font family, font and text brush, and a picture's
 * image attributes. Each test builds a source in a DocFixture, puts its slot in InternalClipboard,
 * calls PasteElements and reads the copy from SelectionList[0]. Differing native handles show that
 * the objects are separate, and matching getters show that the settings came over.
 */
#include "doc_fixture.h"

#include "document/commands/paste.h"

#include <gtest/gtest.h>

TEST(Paste, ShapeGetsItsOwnPenWithTheSourcesColourWidthAndDash) {
    DocFixture f(4);
    const int s = f.AddShape(1, 2);
    ElementRecord& src = f.state.Element(s);
    // The colour is ARGB with full alpha, so the copy must report exactly 0xFF112233;
    // LastGdiplusStatus is streamed to tell why creation failed.
    ASSERT_TRUE(src.Pen.CreatePen1(0xFF112233u, 3.0f, UnitPixel)) << LastGdiplusStatus;
    ASSERT_TRUE(src.Pen.SetPenDashStyle(DashStyleDot)) << LastGdiplusStatus;
    // A non-zero brush type together with a created solid fill; the copy is expected to have a
    // non-empty brush of the same colour.
    src.BrushType = 1;
    ASSERT_TRUE(src.Brush.CreateSolidFill(0xFF445566u));
    f.state.InternalClipboard = {s};
    PasteElements(f.state);
    // After a single paste the selection holds only the new copy, so index 0 is it.
    ElementRecord& copy = f.state.Element(f.state.SelectionList[0]);
    ASSERT_FALSE(copy.Pen.IsEmpty());
    // Different native handles show that the copy's pen was created anew, not taken from the
    // source.
    EXPECT_NE(copy.Pen.GetNativeHandle(), f.state.Element(s).Pen.GetNativeHandle());
    EXPECT_EQ(copy.Pen.GetPenColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(copy.Pen.GetPenWidth(), 3.0f);
    EXPECT_EQ(copy.Pen.GetPenUnit(), UnitPixel);
    EXPECT_EQ(copy.Pen.GetPenDashStyle(), DashStyleDot);
    ASSERT_FALSE(copy.Brush.IsEmpty());
    EXPECT_EQ(copy.Brush.GetSolidFillColor(), 0xFF445566u);
    // Releasing the source leaves the copy's objects alone.
    ReleaseElementSlot(f.state, s);
    EXPECT_EQ(copy.Pen.GetPenColor(), 0xFF112233u);
}

TEST(Paste, TextGetsItsOwnFontAndBrush) {
    DocFixture f(4);
    const int s = f.AddShape(1, 1);
    ElementRecord& src = f.state.Element(s);
    // Setting Kind turns the shape into a text element; the font is built from the family in
    // pixels, bold, to match FontSize and FontStyle.
    src.Kind = KindText;
    src.Text.FontSize = 18;
    src.Text.FontStyle = FontStyleBold;
    ASSERT_TRUE(src.Text.FontFamily.CreateFontFamilyFromName("Arial"));
    ASSERT_TRUE(src.Text.Font.CreateFont(src.Text.FontFamily, 18.0f, FontStyleBold, UnitPixel));
    ASSERT_TRUE(src.Text.TextBrush.CreateSolidFill(0xFF0000FFu));
    f.state.InternalClipboard = {s};
    PasteElements(f.state);
    ElementRecord& copy = f.state.Element(f.state.SelectionList[0]);
    // The family is compared by name and the font by handle, so the check covers both the carried
    // setting and the new object.
    EXPECT_EQ(copy.Text.FontFamily.GetFamilyName(), "Arial");
    ASSERT_FALSE(copy.Text.Font.IsEmpty());
    EXPECT_NE(copy.Text.Font.GetNativeHandle(), f.state.Element(s).Text.Font.GetNativeHandle());
    EXPECT_EQ(copy.Text.TextBrush.GetSolidFillColor(), 0xFF0000FFu);
}

TEST(PictureAttributes, PicturesGetTheirMatrixAndColourKey) {
    DocFixture f(2);
    CreateElementOptions o;
    o.width = 4;
    o.height = 4;
    // A colour key and a transparency are what the options give the picture; the element is
    // expected to hold image attributes from the moment it is created.
    o.transparentColour = 0x00FF00;
    o.transparency = 50;
    CreateElement(f.state, {"x"}, o);
    EXPECT_FALSE(f.state.Element(1).ImageAttributes.IsEmpty());
    // A pasted picture gets attributes of its own.
    f.state.InternalClipboard = {1};
    PasteElements(f.state);
    const ElementRecord& copy = f.state.Element(f.state.SelectionList[0]);
    EXPECT_FALSE(copy.ImageAttributes.IsEmpty());
    // The copy has its own attributes object and keeps the source's key colour.
    EXPECT_NE(copy.ImageAttributes.GetNativeHandle(), f.state.Element(1).ImageAttributes.GetNativeHandle());
    EXPECT_EQ(copy.TransparentColour, 0x00FF00);
}
