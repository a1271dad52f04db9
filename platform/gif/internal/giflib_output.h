/*
 * Gives giflib's encoder a write callback that appends its output to a string, and `unique_ptr`
 * deleters that close an encoder or free a colour map on every exit path; `MakeMap` copies palette
 * colours into a map giflib owns.
 */
#pragma once
// giflib writing into memory, and its colour maps, owned.

#include "platform/gif/colour_quantiser.h"

#include <gif_lib.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::gif_internal {

struct MemoryOutput {
    std::string bytes;
};

// Returning the full length tells giflib every byte was taken.
inline int WriteToMemory(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<MemoryOutput*>(file->UserData);
    out->bytes.append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

// Any close error is dropped, so a path that must report one releases the file first.
struct EncoderCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        EGifCloseFile(file, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

inline std::unique_ptr<ColorMapObject, MapFree> MakeMap(const std::vector<PaletteColour>& table) {
    std::vector<GifColorType> colours(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        colours[i] = {table[i].r, table[i].g, table[i].b};
    // The result may be null when giflib cannot make the map, so callers check it.
    return std::unique_ptr<ColorMapObject, MapFree>(GifMakeMapObject(int(colours.size()), colours.data()));
}

} // namespace platform::gif_internal
