// Recording through the sound server's inputs, over a fake server: the input is the one the server
// names its default when recording starts, monitors of outputs count as inputs, each delivered
// chunk sits where it was heard, and the WAV file lasts as long as the recording did and its header
// counts exactly the samples it holds.

#include "platform/sound/pulse_sound_inputs.h"
#include "platform/sound/server_sound_recorder.h"
#include "platform/sound/wav_pcm.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::SoundInput;
using platform::SoundInputList;

struct FakeInputs : platform::SoundInputs {
    SoundInputList Query() override {
        ++queries;
        return list;
    }
    SoundInputList list;
    int queries = 0;
};

struct FakeCapture : platform::SoundCapture {
    explicit FakeCapture(std::vector<platform::SoundChunk> heard) : heard_(std::move(heard)) {}
    std::vector<platform::SoundChunk> Finish() override { return heard_; }
    std::vector<platform::SoundChunk> heard_;
};

// A fake server: opening a source records its name; every capture hears `heard`.
struct FakeServer {
    platform::OpenSoundCapture Open() {
        return [this](const std::string& source, int rate,
                      const std::function<int64_t()>&) -> std::unique_ptr<platform::SoundCapture> {
            opened.push_back(source);
            openedRate = rate;
            return std::make_unique<FakeCapture>(heard);
        };
    }
    FakeInputs inputs;
    std::vector<std::string> opened;
    int openedRate = 0;
    std::vector<platform::SoundChunk> heard;
    int64_t now = 0; // ms
    std::function<int64_t()> Clock() {
        return [this] {
            return now;
        };
    }
};

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

} // namespace

TEST(ServerSoundRecorder, RecordsFromTheDefaultTheServerNamesWhenRecordingStarts) {
    FakeServer server;
    server.inputs.list = {{{"alsa_input.silent", "Silent microphone", false},
                           {"alsa_input.loud", "Line in", false},
                           {"alsa_output.speakers.monitor", "Monitor of speakers", true}},
                          "alsa_input.silent"};
    platform::ServerSoundRecorder recorder(server.inputs, server.Open());
    ASSERT_TRUE(recorder.Available());

    // The user switches the default after the program started: the switch is followed.
    server.inputs.list.defaultName = "alsa_input.loud";
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    EXPECT_EQ(recorder.Source(), "alsa_input.loud");
    EXPECT_EQ(server.openedRate, platform::kRecordSampleRate);
    recorder.Stop();

    server.inputs.list.defaultName = "alsa_output.speakers.monitor"; // recording what plays
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    EXPECT_EQ(recorder.Source(), "alsa_output.speakers.monitor");
    recorder.Stop();
    EXPECT_EQ(server.opened, (std::vector<std::string>{"alsa_input.loud", "alsa_output.speakers.monitor"}));
}

TEST(ServerSoundRecorder, ChoosesAnInputWhenTheServerNamesNoneItHas) {
    struct Case {
        const char* name;
        SoundInputList list;
        std::string chosen;
    };
    const Case cases[] = {
        {"no default: the first that is no monitor",
         {{{"m.monitor", "", true}, {"mic", "", false}}, ""},
         "mic"},
        {"a default that is gone", {{{"mic", "", false}}, "unplugged"}, "mic"},
        {"only the monitor of an output", {{{"speakers.monitor", "", true}}, ""}, "speakers.monitor"},
        {"no inputs", {{}, "mic"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ChooseSoundInput(c.list), c.chosen) << c.name;
    }

    FakeServer server;
    platform::ServerSoundRecorder recorder(server.inputs, server.Open());
    EXPECT_FALSE(recorder.Available()) << "no inputs at all";
    EXPECT_FALSE(recorder.Start(platform::kRecordSampleRate));
    EXPECT_FALSE(recorder.Recording());
    server.inputs.list = {{{"speakers.monitor", "Monitor of speakers", true}}, ""};
    EXPECT_TRUE(recorder.Available()) << "a monitor is an input to record from";
    EXPECT_TRUE(recorder.Start(platform::kRecordSampleRate));
    EXPECT_TRUE(recorder.Recording());
}

namespace {

size_t SamplesOf(int64_t ms) {
    return static_cast<size_t>(platform::kRecordSampleRate * ms / 1000);
}

// Chunks of 50 ms of `letter`, heard from `fromMs` to `toMs`, each arriving as its last sample is
// heard.
std::vector<platform::SoundChunk> Stream(char letter, int64_t fromMs, int64_t toMs) {
    std::vector<platform::SoundChunk> chunks;
    for (int64_t at = fromMs; at < toMs; at += 50) {
        chunks.push_back({at + 50, std::string((SamplesOf(at + 50) - SamplesOf(at)) * 2, letter)});
    }
    return chunks;
}

std::vector<platform::SoundChunk> operator+(std::vector<platform::SoundChunk> a,
                                            const std::vector<platform::SoundChunk>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where `letter` is in the recorded sound, in ms: its first and one past its last sample, and
// whether anything else lies between them.
struct Span {
    double fromMs = -1;
    double toMs = -1;
    bool whole = false;
};
Span Find(const std::string& recorded, char letter) {
    const size_t first = recorded.find(letter);
    const size_t last = recorded.rfind(letter);
    if (first == std::string::npos) {
        return {};
    }
    const auto ms = [](size_t byte) {
        return static_cast<double>(byte / 2) * 1000.0 / platform::kRecordSampleRate;
    };
    return {ms(first), ms(last + 1), recorded.find_first_not_of(letter, first) > last};
}

} // namespace

// Each chunk sits where it was heard, by the time it arrived: a gap in the stream is silence in
// its place, and the sound lasts exactly as long as the recording from the start to the stop.
TEST(ServerSoundRecorder, ChunksSitWhereTheyWereHeard) {
    using platform::SoundChunk;
    struct Case {
        const char* name;
        std::vector<SoundChunk> heard; // times from the start
        int64_t stopMs;
        std::vector<std::pair<char, Span>> expected;
    };
    const std::string held(SamplesOf(1720) * 2, 'o');
    const std::vector<Case> cases = {
        {"an output that played nothing for 0.95 s in between",
         Stream('a', 0, 1000) + Stream('b', 1950, 3000),
         3000,
         {{'a', {0, 1000, true}}, {'b', {1950, 3000, true}}}},
        {"a source that started late", Stream('n', 1140, 6140), 6140, {{'n', {1140, 6140, true}}}},
        {"nothing delivered after 2 s", Stream('a', 0, 2000), 3000, {{'a', {0, 2000, true}}}},
        {"a burst of 1.72 s held from before the start",
         std::vector<SoundChunk>{{50, held + std::string(SamplesOf(50) * 2, 'f')}} + Stream('n', 50, 6150),
         6150,
         {{'o', {}}, {'f', {0, 50, true}}, {'n', {50, 6150, true}}}},
        {"samples arriving after the stop", Stream('a', 0, 1200), 1000, {{'a', {0, 1000, true}}}},
    };
    // One chunk 150 ms late and the next three at once with it: the stream only caught up.
    std::vector<SoundChunk> uneven = Stream('f', 0, 50) + Stream('a', 50, 1000);
    for (int i = 10; i <= 13; ++i) {
        uneven[i].arrivedMs = 700;
    }
    uneven.back().samples += "x"; // a stray byte of a sample cut short
    std::vector<Case> all = cases;
    all.push_back({"one late chunk, then the rest at once",
                   uneven,
                   1000,
                   {{'f', {0, 50, true}}, {'a', {50, 1000, true}}}});

    for (const Case& c : all) {
        FakeServer server;
        server.inputs.list = {{{"mic", "Microphone", false}}, "mic"};
        platform::ServerSoundRecorder recorder(server.inputs, server.Open(), server.Clock());
        server.now = 1000;
        for (SoundChunk chunk : c.heard) {
            chunk.arrivedMs += server.now;
            server.heard.push_back(chunk);
        }
        ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate)) << c.name;
        server.now += c.stopMs;
        const std::string recorded = recorder.Stop();
        EXPECT_EQ(recorded.size(), SamplesOf(c.stopMs) * 2) << c.name;
        for (const auto& [letter, span] : c.expected) {
            const Span found = Find(recorded, letter);
            // Within a sample or two of rounding per chunk.
            EXPECT_NEAR(found.fromMs, span.fromMs, 1.5) << c.name << ": " << letter;
            EXPECT_NEAR(found.toMs, span.toMs, 1.5) << c.name << ": " << letter;
            EXPECT_EQ(found.whole, span.whole) << c.name << ": " << letter << " is broken up";
        }
        // Everything that is no sound heard is silence.
        EXPECT_EQ(recorded.find_first_not_of(std::string("abfn\0", 5)), std::string::npos) << c.name;
    }
}

TEST(ServerSoundRecorder, TheWavFileCountsExactlyTheSamplesItHolds) {
    FakeServer server;
    server.inputs.list = {{{"mic", "Microphone", false}}, "mic"};
    platform::ServerSoundRecorder recorder(server.inputs, server.Open(), server.Clock());
    server.heard = Stream('n', 0, 6140);
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    server.now = 6140;
    const std::string recorded = recorder.Stop();
    const std::string wav = platform::WavFileBytes(recorded, platform::kRecordSampleRate);
    EXPECT_EQ(wav.size(), 44 + recorded.size());
    EXPECT_EQ(Le32(wav, 4), 36 + recorded.size()) << "RIFF size";
    EXPECT_EQ(Le32(wav, 40), recorded.size()) << "data size";
    const platform::WavReadResult read = platform::ReadWavPcm(wav, platform::WavCut::Refuse);
    ASSERT_TRUE(read.Ok()) << read.detail;
    EXPECT_NEAR(static_cast<double>(read.pcm.samples.size() / 2) / read.pcm.sampleRate, 6.14, 0.001);
}

// Why sound cannot be recorded: no server at all, or a server without inputs.
TEST(ServerSoundRecorder, TellsANoServerFromNoInput) {
    FakeServer server;
    platform::ServerSoundRecorder recorder(server.inputs, server.Open());
    server.inputs.list.noServer = true;
    EXPECT_EQ(recorder.InputState(), platform::SoundInputState::NoServer);
    server.inputs.list.noServer = false;
    EXPECT_EQ(recorder.InputState(), platform::SoundInputState::NoInput);
    server.inputs.list.inputs = {{"mic", "Microphone", false}};
    EXPECT_EQ(recorder.InputState(), platform::SoundInputState::Ready);

    // The real query, pointed at a server that is not there.
    const QByteArray old = qgetenv("PULSE_SERVER"); // null when not set
    qputenv("PULSE_SERVER", "unix:/nonexistent/ombrix-test/native");
    platform::PulseSoundInputs pulse;
    const platform::SoundInputList none = pulse.Query();
    EXPECT_TRUE(none.noServer);
    EXPECT_TRUE(none.inputs.empty());
    if (old.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", old);
    }
}
