// Region data bytes handed to GdipCreateRegionRgnData: every size inside is checked.

#include "platform/gdiplus/flat_region.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GpRegion* region = nullptr;
    if (size > 0 && size < (1u << 20) &&
        GdipCreateRegionRgnData(reinterpret_cast<const BYTE*>(data), int(size), &region) == Ok) {
        UINT bytes = 0;
        GdipGetRegionDataSize(region, &bytes);
        GdipDeleteRegion(region);
    }
    return 0;
}
