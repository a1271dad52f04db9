/*
 * Default special members of ElementRecord, and the lookup of the state a frame shows, counted
 * from FirstFrame.
 */
#include "document/element_record.h"

ElementRecord::ElementRecord() = default;
ElementRecord::ElementRecord(ElementRecord&&) noexcept = default;
ElementRecord& ElementRecord::operator=(ElementRecord&&) noexcept = default;
ElementRecord::~ElementRecord() = default;

FrameState* ElementRecord::StateForFrame(int frame) {
    // Widened to long long so the subtraction cannot overflow; with FirstFrame 5, frame 7 gives
    // States[2].
    const long long index = static_cast<long long>(frame) - FirstFrame;
    if (index < 0 || index >= static_cast<long long>(States.size())) {
        return nullptr;
    }
    return &States[static_cast<size_t>(index)];
}

const FrameState* ElementRecord::StateForFrame(int frame) const {
    return const_cast<ElementRecord*>(this)->StateForFrame(frame);
}
