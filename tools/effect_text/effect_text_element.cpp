/*
 * Keeps one picture element per effect text window, found again through the stored identifier.
 * Place resolves it with Number, allocating a slot only when none lives, then overwrites its
 * picture, its single frame state and its attributes. Withdraw releases the element and forgets
 * the identifier.
 */
#include "tools/effect_text/effect_text_element.h"

#include "document/elements/element_graphics.h"
#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "platform/text/gbk.h"

namespace effect_text {

int EffectTextElement::Number(const DesignerState& state) const {
    if (Id == 0) {
        return 0;
    }
    int number = 0;
    // A slot found by identifier counts only while it holds a picture, so Place never overwrites a
    // slot reused for another kind.
    const int found = FindElementById(state, Id, number);
    return found != 0 && state.Element(found).Kind == KindPicture ? found : 0;
}

int EffectTextElement::Place(DesignerState& state, const EffectTextPicture& picture,
                             const std::string& text) {
    if (picture.Png.empty()) {
        return 0;
    }
    int n = Number(state);
    const bool made = n == 0;
    if (made) {
        n = AllocateElementSlot(state);
    }
    ElementRecord& e = state.Element(n);
    // Both cached images are dropped before the new PNG bytes load, so an updated element never
    // shows the previous preview.
    e.Image.DisposeImage();
    e.Bitmap.DisposeImage();
    e.PictureBytes = picture.Png;
    LoadElementPicture(e);
    // Every preview shows the text in the frame the user is on.
    e.States.assign(1, FrameState{});
    e.FirstFrame = state.CurrentFrame;
    e.LastFrame = state.CurrentFrame;
    FrameState& first = e.States.front();
    first.Left = state.CanvasSettings.OriginX;
    first.Top = state.CanvasSettings.OriginY;
    first.Width = picture.Width;
    first.Height = picture.Height;
    first.Transparency = 100;
    e.AppliedTransparency = 100;
    e.ColourMatrix = TransparencyMatrix(100);
    e.NaturalWidth = picture.Width;
    e.NaturalHeight = picture.Height;
    e.CentreX = picture.Width / 2;
    e.CentreY = picture.Height / 2;
    e.TransparentColour = -1;
    e.EffectText = platform::Utf8ToGbk(text);
    e.Kind = KindPicture;
    e.Name = ElementKindName(KindPicture);
    ApplyPictureAttributes(e);
    // Only a new element joins a layer and has its identifier taken, so repeated previews don't
    // add it to a layer twice.
    if (made) {
        AddElementToLayer(state, n, state.NewElementLayer);
        Id = state.Element(n).Id;
    }
    return n;
}

void EffectTextElement::Withdraw(DesignerState& state) {
    const int n = Number(state);
    if (n != 0) {
        ReleaseElementSlot(state, n);
    }
    // Cleared even when the element had already gone, so the next Place makes a fresh one.
    Id = 0;
}

} // namespace effect_text
