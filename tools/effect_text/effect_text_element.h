#pragma once
// The picture element an effect text window makes and keeps updating. The window remembers its
// element by identifier, so that an element released and reused meanwhile, or one made by an
// earlier opening of the window, is never overwritten or hidden.

#include "document/designer_state.h"
#include "tools/effect_text/effect_text_picture.h"

#include <string>

namespace effect_text {

class EffectTextElement {
public:
    // Puts the picture into this window's element: the one made before when it still lives,
    // else a new picture element in NewElementLayer shown in CurrentFrame at the canvas origin.
    // `text` (UTF-8) is kept as the element's source text. Returns the element number, or 0 for
    // an empty picture.
    int Place(DesignerState& state, const EffectTextPicture& picture, const std::string& text);

    // Takes the element made by this window away again (released, so it is neither drawn nor
    // hit); nothing when there is none.
    void Withdraw(DesignerState& state);

    // The number of this window's element while it lives, else 0.
    int Number(const DesignerState& state) const;

private:
    int Id = 0; // identifier of the element made, 0 while there is none
};

} // namespace effect_text
