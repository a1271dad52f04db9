#include "document/element_graphics.h"

void LoadElementPicture(ElementRecord& record) {
    (void)record;
}

void LoadFramePicture(AnimationFrame& frame) {
    (void)frame;
}

void ApplyPictureAttributes(ElementRecord& record) {
    (void)record;
}

void ReleaseElementGraphics(ElementRecord& record) {
    (void)record;
}

void CopyElementGraphics(const ElementRecord& source, ElementRecord& copy) {
    (void)source;
    (void)copy;
}
