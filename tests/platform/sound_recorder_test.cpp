// Recording through the sound server's inputs, over a fake server: the input is the one the server
// names its default when recording starts, monitors of outputs count as inputs, and the WAV file
// holds exactly the samples recorded.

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
    EXPECT_EQ(recorder.Stop(), "abcd");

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

TEST(ServerSoundRecorder, TheWavFileHoldsExactlyTheSamplesRecorded) {
    FakeServer server;
    server.inputs.list = {{{"mic", "Microphone", false}}, "mic"};
    // 6.14 s of samples at the recording rate, and a stray byte of a sample cut short.
    const size_t samples = static_cast<size_t>(platform::kRecordSampleRate) * 614 / 100;
    server.heard = std::string(samples * 2 + 1, '\x11');
    platform::ServerSoundRecorder recorder(server.inputs, server.Open());
    ASSERT_TRUE(recorder.Start(platform::kRecordSampleRate));
    const std::string recorded = recorder.Stop();
    ASSERT_EQ(recorded.size(), samples * 2);

    const std::string wav = platform::WavFileBytes(recorded, platform::kRecordSampleRate);
    EXPECT_EQ(wav.size(), 44 + samples * 2);
    EXPECT_EQ(Le32(wav, 4), 36 + samples * 2) << "RIFF size";
    EXPECT_EQ(Le32(wav, 40), samples * 2) << "data size";
    const platform::WavReadResult read = platform::ReadWavPcm(wav, platform::WavCut::Refuse);
    ASSERT_TRUE(read.Ok()) << read.detail;
    EXPECT_EQ(read.pcm.samples.size() / 2, samples);
    EXPECT_NEAR(static_cast<double>(samples) / read.pcm.sampleRate, 6.14, 0.001);
}
