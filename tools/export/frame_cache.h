#pragma once
// The rendered frames of an export: one entry per picture the writers put out, in frame order.
// A run of identical document frames may share one entry whose delay covers all of them.

#include <string>
#include <utility>
#include <vector>

struct RenderedFrame {
    std::string Picture; // the frame's picture file bytes (a BMP as the renderer grabs it)
    int Delay = 0;       // milliseconds
    int OffsetX = 0;     // from the stage origin; non-zero only in a transparent GIF render
    int OffsetY = 0;
};

// The cache owns its pictures. Entries are numbered from 1 at this interface.
class FrameCache {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    // Entry `number` (1-based); the caller checks 1 <= number <= Count().
    const RenderedFrame& Entry(int number) const { return entries_.at(static_cast<size_t>(number - 1)); }
    RenderedFrame& Entry(int number) { return entries_.at(static_cast<size_t>(number - 1)); }
    RenderedFrame& Last() { return entries_.back(); }

    void Append(RenderedFrame frame) { entries_.push_back(std::move(frame)); }
    // Removes entry `number` (1-based) with its picture; a number outside the cache does nothing.
    void Remove(int number) {
        if (number >= 1 && number <= Count()) {
            entries_.erase(entries_.begin() + (number - 1));
        }
    }
    // Releases every entry; an empty cache stays empty.
    void Reset() {
        entries_.clear();
        entries_.shrink_to_fit();
    }

    std::vector<RenderedFrame>::const_iterator begin() const { return entries_.begin(); }
    std::vector<RenderedFrame>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<RenderedFrame> entries_;
};
