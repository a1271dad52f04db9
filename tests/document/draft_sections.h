#pragma once
// Draft texts written by hand for the reader's tests: a header, element sections built from
// their 28 properties and a geometry block.

#include "document/draft/draft_document.h"

#include <string>
#include <vector>

namespace draft_test {

// A small draft: the header and the given element sections.
inline std::string Draft(const std::string& header, const std::vector<std::string>& sections) {
    std::string text =
        "v1000" + header + std::string(kDraftBlockSeparator) + std::string(kDraftSectionSeparator);
    for (const auto& s : sections)
        text += s + std::string(kDraftSectionSeparator);
    return text;
}

// A designer's header: panels, a 550 x 400 canvas, frame 1 of 3 at 25 frames a second.
inline constexpr const char* kHeader = "180,250,518,422,0,0,550,400,0,0,0,0,0,0|1,3,25";

// The 28 properties of an element of `kind` shown in frames 1 to 2 on layer 0.
inline std::vector<std::string> Properties(const std::string& kind) {
    return {"r", kind,  "0", "0", "0", "1", "0", "0", "0", "0", "1", "2", "0", "0",
            "0", "200", "2", "0", "1", "",  "0", "0", "",  "0", "",  "",  "",  ""};
}

inline std::string Section(const std::vector<std::string>& properties, const std::string& geometry) {
    std::string s;
    for (const auto& p : properties)
        s += p + ";";
    return s + std::string(kDraftBlockSeparator) + geometry;
}

} // namespace draft_test
