#pragma once
// A few texts of the designer are kept in the program in shuffled byte order and put back into
// reading order when needed. The shuffle depends only on the length of the text.

#include "document/designer_state.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Reading order from stored order: the stored text holds the bytes at odd reading positions in
// order, followed by the bytes at even reading positions from last to first.
std::string TextUnscrambler(std::string_view stored);

// The inverse: the stored form of a text in reading order.
std::string TextScrambler(std::string_view reading);

// The shuffle itself: writes the stored form of `reading` to `stored` (reading.size() bytes).
constexpr void ScrambleInto(std::string_view reading, char* stored) {
    size_t out = 0;
    for (size_t i = 1; i < reading.size(); i += 2) {
        stored[out++] = reading[i];
    }
    for (size_t k = (reading.size() + 1) / 2; k > 0; --k) {
        stored[out++] = reading[2 * (k - 1)];
    }
}

// The same shuffle at compile time, so that only the stored form is in the program data.
template <size_t N> constexpr std::array<char, N - 1> ScrambleLiteral(const char (&reading)[N]) {
    std::array<char, N - 1> stored{};
    ScrambleInto(std::string_view(reading, N - 1), stored.data());
    return stored;
}

// The stored texts (GBK after unscrambling).
enum class StoredText {
    Instructions,       // the instructions window's text
    AboutAuthor,        // the about window: author caption
    AboutContact,       // the about window: contact caption
    AboutHomepage,      // the about window: homepage caption
    HomepageUrl,        // the address the homepage caption opens
    ContactUrl,         // the address the contact caption opens
    ExportOpenQuestion, // asked after a file was exported: yes opens it
    ExportRunQuestion,  // asked after a program was exported: yes runs it
    ExportTitle,        // the title of both
};

// The text in reading order, as GBK.
std::string StoredTextValue(StoredText which);

// The stored (shuffled) bytes of a text, as they lie in the program.
std::string_view StoredTextBytes(StoredText which);
