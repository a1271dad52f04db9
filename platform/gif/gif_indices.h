#pragma once
// A frame's palette indices, one byte a pixel. Made uninitialised and let go in one step, whatever
// the build: a vector made and freed element by element spends most of a second on a large frame
// in a build without optimisation, a second in which a read that was asked to stop does not look
// at its stop token.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace platform {

class GifIndices {
public:
    GifIndices() = default;
    GifIndices(std::initializer_list<std::uint8_t> values) {
        resize(values.size());
        std::copy(values.begin(), values.end(), data_.get());
    }
    GifIndices(GifIndices&&) noexcept = default;
    GifIndices& operator=(GifIndices&&) noexcept = default;

    // Room for `count` indices, not cleared (every one is written before it is read); what was
    // held before is dropped.
    void resize(std::size_t count) {
        data_ = count > 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(count) : nullptr;
        size_ = count;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }
    const std::uint8_t* begin() const { return data_.get(); }
    const std::uint8_t* end() const { return data_.get() + size_; }

    friend bool operator==(const GifIndices& a, const GifIndices& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

} // namespace platform
