#include "player/player_payload.h"

#include "document/draft_numbers.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/sound/sound_service.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialog_services.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr std::string_view kSectionSeparator = "|*&$!#*|";
constexpr std::string_view kBlockSeparator = "\\*&|*/";
constexpr std::string_view kPartSeparator = "\\/";
constexpr std::string_view kPicturePropertySeparator = ")+_*(";
constexpr std::string_view kSegmentFrameTerminator = "|\\*-&+|*/|";

constexpr int kPropertyCount = 28;

const QString kErrorTitle = QStringLiteral("错误：");

using Pieces = std::vector<std::string>;

// Piece i (0-based) or the empty text when the format left it out.
const std::string& At(const Pieces& pieces, size_t i) {
    static const std::string empty;
    return i < pieces.size() ? pieces[i] : empty;
}

int Whole(const Pieces& pieces, size_t i) {
    return ReadDraftWhole(At(pieces, i));
}

float Number(const Pieces& pieces, size_t i) {
    return ReadDraftFloat(At(pieces, i));
}

bool Truth(const Pieces& pieces, size_t i) {
    return ReadDraftTruth(At(pieces, i)) != 0;
}

// A point list "x,y x,y ": coordinates are read with their fractions.
PointList ReadPoints(std::string_view text) {
    PointList points;
    for (const std::string& piece : platform::SplitText(text, " ")) {
        const Pieces xy = platform::SplitText(piece, ",");
        points.push_back(GpPointF{Number(xy, 0), Number(xy, 1)});
    }
    return points;
}

void ReadPathPoints(std::string_view text, ElementRecord& element) {
    element.PathPoints.clear();
    element.PathPointTypes.clear();
    for (const std::string& piece : platform::SplitText(text, ";")) {
        const Pieces fields = platform::SplitText(piece, ",");
        element.PathPoints.push_back(GpPointF{Number(fields, 0), Number(fields, 1)});
        element.PathPointTypes.push_back(static_cast<std::uint8_t>(Whole(fields, 2)));
    }
}

void ReadProperties(const Pieces& p, ElementRecord& e) {
    e.Name = At(p, 0);
    e.Kind = static_cast<short>(Whole(p, 1));
    e.NaturalWidth = Whole(p, 2);
    e.NaturalHeight = Whole(p, 3);
    e.Angle = Number(p, 4);
    e.Id = Whole(p, 5);
    e.SegmentFrameCount = Whole(p, 6);
    e.SegmentDuration = Whole(p, 7);
    e.Layer = Whole(p, 8);
    e.Hidden = static_cast<short>(Whole(p, 9));
    e.FirstFrame = Whole(p, 10);
    e.LastFrame = Whole(p, 11);
    e.CentreX = Whole(p, 12);
    e.CentreY = Whole(p, 13);
    e.MotionPathPointCount = Whole(p, 14);
    e.MoveInterval = Whole(p, 15);
    e.MoveStep = Whole(p, 16);
    e.Moving = static_cast<short>(Whole(p, 17));
    e.PlayCount = Whole(p, 18);
    e.TimedRotation = Truth(p, 19);
    e.RotationInterval = Whole(p, 20);
    e.RotationStep = Number(p, 21);
    e.DirectionalMove = Truth(p, 22);
    e.Direction = Number(p, 23);
    e.NewElementMark = Truth(p, 24);
    e.NoHitTest = Truth(p, 25);
    e.DestroyWhenStopped = Truth(p, 26);
    e.DestroyAtEdge = Truth(p, 27);
}

void ReadStates(std::string_view stateList, ElementRecord& e) {
    const Pieces entries = platform::SplitText(stateList, "|");
    e.States.clear();
    for (const std::string& entry : entries) {
        const Pieces f = platform::SplitText(entry, ";");
        FrameState s;
        s.Left = Whole(f, 0);
        s.Top = Whole(f, 1);
        s.Width = Whole(f, 2);
        s.Height = Whole(f, 3);
        if (e.Kind < KindPicture) {
            s.PenColour = Whole(f, 4);
            s.BrushColour = Whole(f, 5);
            s.PenWidth = Whole(f, 6);
            s.Points = ReadPoints(At(f, 7));
        } else if (e.Kind == KindText || e.Kind == KindControlText) {
            s.TextColour = Whole(f, 4);
            s.FontSize = Whole(f, 5);
            s.VisibleChars = Whole(f, 6);
            if (e.Kind == KindControlText) {
                s.Points = ReadPoints(At(f, 7));
            }
        } else {
            s.Transparency = Whole(f, 4);
        }
        e.States.push_back(std::move(s));
    }
    if (e.States.empty()) {
        // A record always holds one state, so that nothing downstream meets an empty list.
        e.States.emplace_back();
    }
}

void ReadSegmentFrames(std::string_view block, ElementRecord& e) {
    e.SegmentFrames.clear();
    for (const std::string& piece : platform::SplitBytes(block, kSegmentFrameTerminator)) {
        const Pieces parts = platform::SplitBytes(piece, kPicturePropertySeparator);
        AnimationFrame frame;
        frame.PictureBytes = At(parts, 0);
        const Pieces numbers = platform::SplitText(platform::TextUpToNul(At(parts, 1)), ",");
        frame.OffsetX = Whole(numbers, 0);
        frame.OffsetY = Whole(numbers, 1);
        frame.Delay = Whole(numbers, 2);
        e.SegmentFrames.push_back(std::move(frame));
    }
    if (e.SegmentFrames.empty()) {
        e.SegmentFrames.emplace_back();
    }
}

// The state whose colours a shape's pen and brush start with: the one shown in the frame that
// was current when the text was written, or the first.
const FrameState& StartingState(const ElementRecord& e, int savedCurrentFrame) {
    if (e.FirstFrame <= savedCurrentFrame && savedCurrentFrame <= e.LastFrame) {
        const long long k = static_cast<long long>(savedCurrentFrame) - e.FirstFrame;
        if (k >= 0 && k < static_cast<long long>(e.States.size())) {
            return e.States[static_cast<size_t>(k)];
        }
    }
    return e.States.front();
}

// Reads element section `section` into `e`; false when it has too few properties.
bool ReadElement(std::string_view section, ElementRecord& e, int savedCurrentFrame) {
    const Pieces blocks = platform::SplitBytes(section, kBlockSeparator);
    const Pieces properties = platform::SplitText(platform::TextUpToNul(At(blocks, 0)), ";");
    if (properties.size() < kPropertyCount) {
        return false;
    }
    ReadProperties(properties, e);
    if (e.NoHitTest != 0) {
        // A released slot is written with its old fields; it stays released and empty.
        e.Kind = KindNone;
        return true;
    }
    const Pieces parts = platform::SplitText(platform::TextUpToNul(At(blocks, 1)), kPartSeparator);
    ReadStates(At(parts, 0), e);
    const Pieces settings = platform::SplitText(At(parts, 1), ",");
    if (e.Kind == KindPath) {
        ReadPathPoints(At(parts, 2), e);
    }
    if (e.Kind == KindText || e.Kind == KindControlText) {
        TextStyle& t = e.Text;
        t.Text = At(parts, 2);
        t.FontName = At(settings, 0);
        t.FontSize = Whole(settings, 1);
        t.Text2 = At(settings, 2);
        t.FontStyle = Whole(settings, 3);
        t.TextColour = Whole(settings, 4);
        t.TextRect =
            GpRectF{Number(settings, 5), Number(settings, 6), Number(settings, 7), Number(settings, 8)};
        t.TypingEffect = Truth(settings, 9);
        t.TypingFrames = Whole(settings, 10);
    } else if (e.Kind == KindPicture || e.Kind == KindSegment) {
        e.TransparentColour = Whole(settings, 0);
        e.Bounds =
            GpRectF{Number(settings, 1), Number(settings, 2), Number(settings, 3), Number(settings, 4)};
        if (e.Kind == KindSegment) {
            ReadSegmentFrames(At(blocks, 2), e);
        } else {
            e.PictureBytes = At(blocks, 2);
        }
    } else if (e.Kind < KindPicture) {
        e.BrushType = static_cast<short>(Whole(settings, 0));
        e.PenType = Whole(settings, 1);
        const FrameState& k = StartingState(e, savedCurrentFrame);
        e.RenderCache.AppliedPenColour = k.PenColour;
        e.RenderCache.AppliedBrushColour = k.BrushColour;
    }
    return true;
}

void ShowError(platform::UiServices& ui, const char* text) {
    ui.MessageBox(QString::fromUtf8(text), platform::MbIconError, kErrorTitle);
}

void StartSound(PlayerState& state, const PayloadPieces& pieces, platform::SoundService& sound) {
    state.SoundTrack = pieces.SoundBytes;
    if (pieces.SoundTag == "MP3") {
        // A folder of our own (mode 0700) keeps the file from other users and from other
        // players running at the same time.
        auto folder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ombrix-player-XXXXXX"));
        if (!folder->isValid()) {
            // No place for the file: the track still sounds, from memory.
            sound.PlayBytes(state.SoundTrack, true);
            return;
        }
        state.SoundTempPath = folder->filePath(QString::fromUtf8(kSoundFileName));
        state.SoundTempFolder = std::move(folder);
        platform::WriteWholeFile(state.SoundTempPath, state.SoundTrack);
        sound.PlayFile(state.SoundTempPath, -1);
    } else {
        sound.PlayBytes(state.SoundTrack, true);
    }
}

} // namespace

int PlayerArgb(int colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    const std::uint32_t argb = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    return static_cast<int>(argb);
}

bool SplitPayload(std::string_view unpacked, PayloadPieces& pieces) {
    const Pieces parts = platform::SplitBytes(unpacked, kPayloadMarker);
    if (parts.empty()) {
        return false;
    }
    pieces = PayloadPieces{};
    pieces.DraftText = parts[0];
    if (parts.size() >= 2) {
        pieces.HasSound = true;
        pieces.SoundTag = parts[1].substr(0, 3);
        pieces.SoundBytes = parts[1].size() > 3 ? parts[1].substr(3) : std::string();
    }
    return true;
}

void AddElementToLayer(PlayerState& state, int number, int layer) {
    state.Element(number).Id = MakeElementId(state.ElementSerial % 65536, number % 65536);
    const size_t t = static_cast<size_t>(std::clamp(layer, 0, kPlayerMaxLayer)) + 1;
    if (state.LayerTable.size() < t) {
        state.LayerTable.resize(t);
        LayerRecord& record = state.LayerTable[t - 1];
        record.Elements = {number};
        record.Count = 1;
        state.LayerCount = static_cast<int>(t);
        return;
    }
    LayerRecord& record = state.LayerTable[t - 1];
    if (std::find(record.Elements.begin(), record.Elements.end(), number) != record.Elements.end()) {
        return;
    }
    record.Elements.push_back(number);
    record.Count = static_cast<int>(record.Elements.size());
}

PlayerDraftResult LoadPlayerDraft(std::string_view draftText, PlayerState& state, platform::UiServices& ui) {
    PlayerDraftResult result;
    const std::string_view body = draftText.size() > 5 ? draftText.substr(5) : std::string_view();
    const Pieces sections = platform::SplitBytes(body, kSectionSeparator);
    if (sections.empty()) {
        return result;
    }
    const Pieces groups = platform::SplitText(platform::TextUpToNul(sections[0]), "|");
    if (groups.size() >= 2) {
        const Pieces first = platform::SplitText(groups[0], ",");
        const int width = first.size() >= 9 ? Whole(first, 6) : -1;
        const int height = first.size() >= 9 ? Whole(first, 7) : -1;
        if (width < 0 || height < 0 || width > kPlayerMaxStageSide || height > kPlayerMaxStageSide) {
            ShowError(ui, "草稿文件读入错误");
            result.Problem = PlayerDraftProblem::Header;
            return result;
        }
        // Fields missing from group 2 read as 0 or empty.
        const Pieces second = platform::SplitText(groups[1], ",");
        PlayerCanvas& canvas = state.CanvasSettings;
        canvas.OriginX = 0;
        canvas.OriginY = 0;
        canvas.Width = width;
        canvas.Height = height;
        canvas.BackColour = Whole(first, 8);
        result.SavedCurrentFrame = Whole(second, 0);
        state.FrameCount = Whole(second, 1);
        state.FrameRate = Number(second, 2);
        // Only a positive rate gives an interval; 0 or below leaves the timer without one.
        state.PlayInterval = 0;
        if (state.FrameRate > 0.0f) {
            const double interval = std::trunc(1000.0 / static_cast<double>(state.FrameRate));
            state.PlayInterval = interval >= INT_MAX ? INT_MAX : static_cast<int>(interval);
        }
        canvas.BackArgb = PlayerArgb(canvas.BackColour);
        result.HeaderRead = true;
    }
    for (size_t i = 1; i < sections.size(); ++i) {
        state.ElementList.emplace_back();
        const int number = static_cast<int>(state.ElementList.size());
        ElementRecord& element = state.ElementList.back();
        if (!ReadElement(sections[i], element, result.SavedCurrentFrame)) {
            ShowError(ui, "读取动画信息错误！");
            result.Problem = PlayerDraftProblem::Element;
            return result;
        }
        if (element.NoHitTest != 0) {
            element.Id = number;
            state.FreeSlots.push_back(number);
            continue;
        }
        AddElementToLayer(state, number, element.Layer);
        ++result.ElementsRead;
    }
    return result;
}

PlayerDraftResult ParsePlayerPayload(std::string_view payload, PlayerState& state,
                                     platform::SoundService& sound, platform::UiServices& ui) {
    // UnpackBlock refuses a declared length beyond its cap before allocating anything.
    const std::string unpacked = platform::UnpackBlock(payload);
    PayloadPieces pieces;
    if (!SplitPayload(unpacked, pieces)) {
        return {};
    }
    if (pieces.HasSound) {
        StartSound(state, pieces, sound);
    }
    return LoadPlayerDraft(pieces.DraftText, state, ui);
}

void ReleaseSoundTrack(PlayerState& state, platform::SoundService& sound) {
    // Stop first: a player that still holds the file open could keep it from being removed.
    sound.StopAll();
    state.SoundTempFolder.reset();
    state.SoundTempPath.clear();
}
