#pragma once
// A draft text parsed but not yet applied: what the designer's open command and the player
// both read from the same bytes. Reading never touches a live document; applying the result is
// a separate step, so a broken text leaves the open document as it was.

#include "document/element_record.h"
#include "document/elements/layers.h"
#include "document/pictures/outside_picture.h"
#include "platform/pictures/image_decode.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The separators of the draft text, byte for byte.
inline constexpr std::string_view kDraftVersion = "v1000";
inline constexpr std::string_view kDraftSectionSeparator = "|*&$!#*|";
inline constexpr std::string_view kDraftBlockSeparator = "\\*&|*/";
inline constexpr std::string_view kDraftPartSeparator = "\\/";
inline constexpr std::string_view kDraftPicturePropertySeparator = ")+_*(";
inline constexpr std::string_view kDraftSegmentFrameTerminator = "|\\*-&+|*/|";

// Limits that a text from outside must keep before anything is allocated for it.
inline constexpr int kDraftMaxFrames = 100000;         // frame count, display ranges, states
inline constexpr int kDraftMaxLayer = kMaxLayerNumber; // layer numbers are clamped to 0..this
inline constexpr int kDraftMaxCanvasSide = 16384;      // canvas width and height (1..this)
inline constexpr int kDraftMaxControlSide = 32767;     // sizes of the window's panels (0..this)
// States that padding short elements to their display ranges may add to one draft.
inline constexpr long long kDraftMaxPaddedStates = kDraftMaxFrames;

// The header of a draft: stage settings, frame data and the main window's panel sizes.
struct DraftHeader {
    int ShapeBoxWidth = 0; // 外形框_图形
    int ShapeBoxHeight = 0;
    int BoardWidth = 0; // 画板_绘
    int BoardHeight = 0;
    int OriginX = 0;
    int OriginY = 0;
    int Width = 0; // canvas
    int Height = 0;
    int BackColour = 0; // 0x00BBGGRR
    int PictureWidth = 0;
    int PictureHeight = 0;
    int ShownWidth = 0;
    int ShownHeight = 0;
    short FitMode = 0;
    std::string WidthText; // fields 7 and 8 as written, for 画板宽框 and 画板高框
    std::string HeightText;
    int CurrentFrame = 0;
    int FrameCount = 0; // used frames
    bool HasFrameRateText = false;
    std::string FrameRateText; // 组合框_帧率, GBK
};

// A picture that opening leaves out, so that the element (or the background) opens without it:
// one the budget cannot hold, one beyond what the decoder takes, or bytes that are no picture.
struct RefusedPicture {
    int Element = 0;    // element number; 0 for the background picture
    int Frame = 0;      // a segment's picture, counted from 1; 0 for an element's own picture
    std::string Reason; // UTF-8, for the user: which picture, and why
    // Its bytes, set aside where nothing decodes them, so that saving can still write them; empty
    // when not even they fitted the budget.
    std::string Bytes;
};

// A picture of the draft as it was measured when it was charged, so that opening the draft decodes
// its bytes (wherever they end up) without measuring them again.
struct DraftPictureMeasure {
    int Element = 0; // 0 for the background picture
    int Frame = 0;   // a segment's picture, counted from 1; 0 for an element's own picture
    platform::MeasuredPicture Measured;
    PictureCharge Charge; // what the reader took for it from the draft's budget
};

struct DraftDocument {
    // False when the header text held no "|": the stage settings and the frame table are then
    // not part of the draft.
    bool HasHeader = false;
    DraftHeader Header;
    std::string BackPictureBytes; // empty: no background picture
    // Element i of the draft is Elements[i - 1]. Released slots come back released (NoHitTest
    // 1, Kind 0). Records hold no drawing objects yet.
    std::vector<ElementRecord> Elements;
    // In reading order: the background picture first, then element by element.
    std::vector<RefusedPicture> RefusedPictures;
    // The pictures taken, as they were measured: the same order.
    std::vector<DraftPictureMeasure> PictureMeasures;

    // Set by DecodeDraftPictures (document/draft/draft_pictures.h), which runs aside from the
    // window: the records' pictures then hold their bitmaps, BackPicture the background's (when
    // the header shows it), and UndecodedPictures names those that measured sound but did not
    // decode, the background's first. Applying the document then only moves them.
    bool PicturesDecoded = false;
    GdiplusBitmap BackPicture;
    std::vector<RefusedPicture> UndecodedPictures;
};

// Which of the two checks a text failed.
enum class DraftProblem {
    None,
    Empty,   // no section at all (not a draft); reported like a header problem
    Header,  // "草稿文件读入错误"
    Element, // "读取动画信息错误！"
};

// The messages, UTF-8, and their title; shown with the error icon (flags 16).
inline constexpr const char* kDraftHeaderMessage = "草稿文件读入错误";
inline constexpr const char* kDraftElementMessage = "读取动画信息错误！";
inline constexpr const char* kDraftErrorTitle = "错误：";

struct DraftReadResult {
    DraftProblem Problem = DraftProblem::None;
    int FailedSection = 0; // 1 the header, i >= 2 the section of element i - 1, 0 none
    std::string Detail;    // what was wrong, for a log
    std::string TooLarge;  // UTF-8, for the user: what did not fit the memory budget, or empty
    // After an Empty or Header problem: empty. After an Element problem: the header and the elements of
    // the sections before the failing one (the player shows them; the designer does not).
    DraftDocument Document;

    bool Ok() const { return Problem == DraftProblem::None; }
    // The user's message for the problem (UTF-8); empty when there is none.
    const char* Message() const;
    // The message with, when the memory budget was the reason, a line saying what is too large.
    std::string UserMessage() const;
};

// How strictly a text is read. The defaults are the designer's: opening rebuilds the whole
// document, the window's panels and the frame table from the text, so every piece has to be
// there and within range. A program that only plays what it finds (the player) loosens them.
// The splitting, the conversions, the released slots, the layer clamp and the cap on states
// are the same under every set of rules.
struct DraftReadRules {
    // Values the header's first group needs; fewer fail the header. A value the group lacks
    // beyond these reads as 0.
    int MinHeaderValues = 14;
    // The smallest canvas side accepted; the largest is kDraftMaxCanvasSide.
    int MinCanvasSide = 1;
    // The header values that only the designer uses have to be there and in range: the panel
    // sizes, and the current frame and frame count (the frame count within 0..kDraftMaxFrames).
    // Otherwise a missing current frame or frame count reads as 0 and the frame count is taken
    // as written.
    bool CheckDesignerHeader = true;
    // An element section that lacks a block, a part or a value fails; otherwise what is missing
    // reads as 0 or empty. The 28 properties are needed under every set of rules.
    bool RequireEveryPiece = true;
    // A live element's display range has to lie within the frames that can exist, and a
    // segment's picture count within its pictures. An element with fewer states than frames in
    // its range is padded with copies of its last state (up to kDraftMaxPaddedStates a draft).
    bool CheckDisplayRange = true;
    // The background picture is taken like an element's: its decoded size counts against the
    // budget, and one that does not fit or is no picture is left out (RefusedPictures).
    // Otherwise (a program that never draws it) only its bytes count.
    bool CheckBackPicture = true;
    // Bytes the document may take once read and its pictures decoded (records, states, point
    // lists, pictures); a text that needs more is refused, a picture that does not fit is left
    // out. 0: DefaultDecodeBudget().
    std::uint64_t MemoryBudget = 0;
};

// Reads a whole draft text; its first five bytes (the version) are dropped unseen. A stop asked of
// `stop` ends the reading between two sections, with an Empty problem (detail "stopped") and
// nothing read.
DraftReadResult ReadDraftText(std::string_view text, const DraftReadRules& rules = {},
                              const std::stop_token& stop = {});

// Reads the sections of a draft body (the text after the version).
DraftReadResult ReadDraftBody(std::string_view body, const DraftReadRules& rules = {},
                              const std::stop_token& stop = {});

// The sections of a draft body, one at a time, split as SplitDraftBytes splits them.
class DraftSections {
public:
    explicit DraftSections(std::string_view body);
    // The next section; false after the last.
    bool Next(std::string_view& section);

private:
    std::string_view rest_;
};

// The pieces of `bytes` between the occurrences of `separator`: empty pieces between separators
// kept, an empty last piece dropped, no piece from empty input. Views into `bytes`.
std::vector<std::string_view> SplitDraftBytes(std::string_view bytes, std::string_view separator);
