#include "platform/settings/ini_file.h"

#include "platform/text/gbk.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Compares two GBK names ignoring ASCII case; the second byte of a two-byte character is
// compared exactly, since it may fall in the range of ASCII letters.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    size_t i = 0;
    while (i < a.size()) {
        if (IsGbkLeadByteAt(a, i)) {
            if (a.compare(i, 2, b.substr(i, 2)) != 0) {
                return false;
            }
            i += 2;
        } else {
            if (AsciiLower(a[i]) != AsciiLower(b[i])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// Position of `c` in `text` at a character boundary, or npos.
size_t FindChar(std::string_view text, char c) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == c) {
            return i;
        }
        i += IsGbkLeadByteAt(text, i) ? 2 : 1;
    }
    return std::string_view::npos;
}

enum class LineKind { Other, Section, Key };

struct Line {
    size_t start = 0; // first byte of the line
    size_t end = 0;   // end of its content (before the line break)
    size_t next = 0;  // first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key, trimmed
    std::string_view value; // key value, trimmed
};

std::vector<Line> ParseLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        Line line;
        line.start = pos;
        size_t lf = bytes.find('\n', pos);
        if (lf == std::string_view::npos) {
            line.end = line.next = bytes.size();
        } else {
            line.next = lf + 1;
            line.end = (lf > pos && bytes[lf - 1] == '\r') ? lf - 1 : lf;
        }
        pos = line.next;

        std::string_view content = Trim(bytes.substr(line.start, line.end - line.start));
        if (!content.empty() && content.front() == '[') {
            std::string_view inside = content.substr(1);
            size_t close = FindChar(inside, ']');
            line.kind = LineKind::Section;
            line.name = Trim(inside.substr(0, close));
        } else if (!content.empty() && content.front() != ';') {
            size_t equals = FindChar(content, '=');
            if (equals != std::string_view::npos) {
                line.kind = LineKind::Key;
                line.name = Trim(content.substr(0, equals));
                line.value = Trim(content.substr(equals + 1));
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Index of the key's line inside a section of that name, or -1.
std::optional<size_t> FindKeyLine(const std::vector<Line>& lines, std::string_view section,
                                  std::string_view key) {
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            inSection = SameName(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// The profile API hands back a C string: nothing after a zero byte reaches the caller.
std::string Capped(std::string_view text, size_t maxBytes) {
    return TextUpToNul(text.substr(0, maxBytes));
}

// A value in matching quotes is returned without them, as the profile API does.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// The form of a name that SameName compares: ASCII letters in lower case, except the second byte
// of a two-byte character. Two names match exactly when their folded forms are equal.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    size_t i = 0;
    while (i < folded.size()) {
        if (IsGbkLeadByteAt(name, i)) {
            i += 2;
        } else {
            folded[i] = AsciiLower(folded[i]);
            ++i;
        }
    }
    return folded;
}

// One map key for a section and a key; the length prefix keeps "a" + "bc" apart from "ab" + "c".
std::string IndexKey(const std::string& section, const std::string& key) {
    std::string out = std::to_string(section.size());
    out += ':';
    out += section;
    out += key;
    return out;
}

bool HasLineBreak(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

} // namespace

std::string ReadIniValueFromBytes(std::string_view fileBytes, std::string_view section, std::string_view key,
                                  std::string_view defaultText, size_t maxBytes) {
    std::vector<Line> lines = ParseLines(fileBytes);
    std::optional<size_t> found = FindKeyLine(lines, Trim(section), Trim(key));
    if (!found) {
        return Capped(defaultText, maxBytes);
    }
    return Capped(Unquoted(lines[*found].value), maxBytes);
}

std::string WriteIniValueToBytes(std::string_view fileBytes, std::string_view section, std::string_view key,
                                 std::string_view value) {
    std::vector<Line> lines = ParseLines(fileBytes);
    std::string keyLine = std::string(key) + "=" + std::string(value);

    if (std::optional<size_t> found = FindKeyLine(lines, Trim(section), Trim(key))) {
        const Line& line = lines[*found];
        std::string out(fileBytes.substr(0, line.start));
        out += keyLine;
        out.append(fileBytes.substr(line.end));
        return out;
    }

    // New lines follow the file's own line breaks: CR LF unless it uses bare LF.
    std::string lineBreak = "\r\n";
    if (!lines.empty() && lines.front().next > lines.front().end &&
        lines.front().next - lines.front().end == 1) {
        lineBreak = "\n";
    }

    // The section's last line that is not blank: the new key goes right after it.
    std::optional<size_t> insertAfter;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            if (insertAfter) {
                break;
            }
            inSection = SameName(line.name, Trim(section));
            if (inSection) {
                insertAfter = i;
            }
        } else if (inSection && !Trim(fileBytes.substr(line.start, line.end - line.start)).empty()) {
            insertAfter = i;
        }
    }

    if (insertAfter) {
        const Line& line = lines[*insertAfter];
        std::string out(fileBytes.substr(0, line.next));
        if (line.next == line.end) {
            out += lineBreak; // the line ended the file without a break
        }
        out += keyLine + lineBreak;
        out.append(fileBytes.substr(line.next));
        return out;
    }

    std::string out(fileBytes);
    if (!out.empty() && out.back() != '\n') {
        out += lineBreak;
    }
    out += "[" + std::string(section) + "]" + lineBreak + keyLine + lineBreak;
    return out;
}

bool IniWritable(std::string_view section, std::string_view key, std::string_view value) {
    std::string_view trimmedSection = Trim(section);
    std::string_view trimmedKey = Trim(key);
    return !trimmedSection.empty() && !trimmedKey.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && FindChar(section, ']') == std::string_view::npos &&
           FindChar(key, '=') == std::string_view::npos && trimmedKey.front() != '[' &&
           trimmedKey.front() != ';';
}

IniIndex::IniIndex(std::string bytes) : bytes_(std::move(bytes)) {
    Rebuild();
}

void IniIndex::Rebuild() {
    values_.clear();
    std::string section;
    bool inSection = false;
    for (const Line& line : ParseLines(bytes_)) {
        if (line.kind == LineKind::Section) {
            section = FoldedName(line.name);
            inSection = true;
        } else if (inSection && line.kind == LineKind::Key) {
            values_.try_emplace(
                IndexKey(section, FoldedName(line.name)),
                Span{static_cast<size_t>(line.value.data() - bytes_.data()), line.value.size()});
        }
    }
}

std::string IniIndex::Read(std::string_view section, std::string_view key, std::string_view defaultText,
                           size_t maxBytes) const {
    auto found = values_.find(IndexKey(FoldedName(Trim(section)), FoldedName(Trim(key))));
    if (found == values_.end()) {
        return Capped(defaultText, maxBytes);
    }
    return Capped(Unquoted(std::string_view(bytes_).substr(found->second.start, found->second.size)),
                  maxBytes);
}

void IniIndex::Write(std::string_view section, std::string_view key, std::string_view value) {
    bytes_ = WriteIniValueToBytes(bytes_, section, key, value);
    Rebuild();
}

int IniTextToInt(std::string_view text) {
    std::string folded = FoldFullWidthAscii(text);
    std::string_view rest = folded;
    while (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Digits beyond the 32-bit range wrap around.
    uint32_t value = 0;
    while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        value = value * 10u + static_cast<uint32_t>(rest.front() - '0');
        rest.remove_prefix(1);
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int>(value);
}

} // namespace platform
