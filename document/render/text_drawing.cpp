/*
 * Draws the text elements of one state, given as a 1-based index into the element's States. A
 * kind-15 text is drawn into a rectangle at the state's stage position; its brush and font are
 * changed only when the state's colour or size differs from the ones held in the element's
 * TextStyle. Any other element reaching this function is drawn as control text: one UTF-16
 * character at each stage point built from the state. ShownText decides how much of the text the
 * typing effect shows, and ControlTextCharacters converts and trims the GBK text.
 */
#include "document/render/text_drawing.h"

#include "document/geometry.h"
#include "document/render/render_pass.h"
#include "document/render/render_timing.h"
#include "document/render/shape_drawing.h"
#include "platform/text/gbk.h"

std::string ShownText(const ElementRecord& e, int stateIndex) {
    // stateIndex is 1-based: the caller must pass a value from 1 to the number of states.
    const FrameState& s = e.States[static_cast<size_t>(stateIndex - 1)];
    // The typing effect applies only during the first TypingFrames states; after those, the whole
    // text is shown.
    if (e.Text.TypingEffect == 1 && stateIndex <= e.Text.TypingFrames) {
        return TypedText(e.Text.Text, s.VisibleChars);
    }
    return e.Text.Text;
}

std::u16string ControlTextCharacters(const std::string& gbkText, size_t positions) {
    std::u16string text = platform::GbkToUtf16(gbkText);
    // Trailing NUL characters are removed so they do not use up positions.
    while (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    if (text.size() > positions) {
        text.resize(positions);
    }
    return text;
}

void DrawTextElement(RenderPass& pass, ElementRecord& e, int stateIndex) {
    const FrameState& s = e.States[static_cast<size_t>(stateIndex - 1)];
    TextStyle& t = e.Text;
    if (e.Kind == KindText) {
        t.TextRect = {pass.StageX(s.Left), pass.StageY(s.Top), static_cast<float>(s.Width),
                      static_cast<float>(s.Height)};
        if (t.TextColour != s.TextColour) {
            t.TextColour = s.TextColour;
            t.TextBrush.SetSolidFillColor(MakeArgb(s.TextColour));
        }
        if (t.FontSize != s.FontSize) {
            t.FontSize = s.FontSize;
            // A size change needs a new font object; the family and style are kept.
            t.Font.DeleteFont();
            t.Font.CreateFont(t.FontFamily, static_cast<float>(s.FontSize), t.FontStyle, UnitPixel);
        }
        const std::string shown = ShownText(e, stateIndex);
        if (!shown.empty()) {
            pass.g.DrawString(shown, t.Font, t.TextBrush, t.TextRect);
        }
        return;
    }
    // Control text: one position per character, rebuilt with the state as a shape's points are.
    BuildStagePoints(pass, e, s);
    const std::u16string characters = ControlTextCharacters(t.Text, e.StagePoints.size());
    if (characters.empty()) {
        return;
    }
    // One position is passed per character; e.g. 5 stage points and the text "ab" give 2
    // positions.
    const std::vector<GpPointF> positions(e.StagePoints.begin(),
                                          e.StagePoints.begin() + static_cast<long>(characters.size()));
    pass.g.DrawDriverString2(characters, t.Font, t.TextBrush, positions);
}
