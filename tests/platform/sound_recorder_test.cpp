// Recording through the sound server's inputs, over a fake server: the input is the one the server
// names its default when recording starts, monitors of outputs count as inputs, and the WAV file
// lasts as long as the recording did and its header counts exactly the samples it holds.

#include "platform/sound/server_sound_recorder.h"
#include "platform/sound/wav_pcm.h"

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
    explicit FakeCapture(std::string heard) : heard_(std::move(heard)) {}
    std::string Finish() override { return heard_; }
    std::string heard_;
};

// A fake server: opening a source records its name; every capture hears `heard`.
struct FakeServer {
    platform::OpenSoundCapture Open() {
        return [this](const std::string& source, int rate) -> std::unique_ptr<platform::SoundCapture> {
            opened.push_back(source);
            openedRate = rate;
            return std::make_unique<FakeCapture>(heard);
        };
    }
    FakeInputs inputs;
    std::vector<std::string> opened;
    int openedRate = 0;
    std::string heard = "abcd";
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

TEST(ServerSoundRecorder, TheWavFileLastsAsLongAsTheRecording) {
    FakeServer server;
    server.inputs.list = {{{"mic", "Microphone", false}}, "mic"};
    const auto samplesOf = [](int ms) {
        return static_cast<size_t>(platform::kRecordSampleRate) * ms / 1000;
    };
    platform::ServerSoundRecorder recorder(server.inputs, server.Open(), server.Clock());

    // 6.14 s between the start and the stop, but the source handed over 7.86 s: the first 1.72 s
    // ('o') were older than the start; and a stray byte of a sample cut short.
    server.heard = std::string(samplesOf(1720) * 2, 'o') + std::string(samplesOf(6140) * 2, 'n') + "x";
    server.now = 1000;
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    server.now = 7140;
    const std::string recorded = recorder.Stop();
    EXPECT_EQ(recorded, std::string(samplesOf(6140) * 2, 'n'));

    const std::string wav = platform::WavFileBytes(recorded, platform::kRecordSampleRate);
    EXPECT_EQ(wav.size(), 44 + recorded.size());
    EXPECT_EQ(Le32(wav, 4), 36 + recorded.size()) << "RIFF size";
    EXPECT_EQ(Le32(wav, 40), recorded.size()) << "data size";
    const platform::WavReadResult read = platform::ReadWavPcm(wav, platform::WavCut::Refuse);
    ASSERT_TRUE(read.Ok()) << read.detail;
    EXPECT_NEAR(static_cast<double>(read.pcm.samples.size() / 2) / read.pcm.sampleRate, 6.14, 0.001);

    // A source that started late: silence before its first sample, so the sound keeps step with
    // the pictures.
    server.heard = std::string(samplesOf(5000) * 2, 'n');
    server.now = 0;
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    server.now = 6140;
    EXPECT_EQ(recorder.Stop(), std::string(samplesOf(6140) * 2 - samplesOf(5000) * 2, '\0') +
                                   std::string(samplesOf(5000) * 2, 'n'));
}
