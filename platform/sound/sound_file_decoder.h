#pragma once
// A sound (an MP3 file, or a WAV file in an encoding an audio sink cannot take) decoded whole to
// PCM samples through Qt's audio decoder, so that it can be played from memory and loop without
// the gap a media player leaves when it starts its source over. An MP3's encoder delay and padding
// are left out, as its length tag gives them. Decoding runs in the background;
// the callback comes on the thread that started it, from its event loop.

#include "platform/sound/mp3_gapless.h"

#include <QAudioFormat>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QAudioDecoder;
class QIODevice;

namespace platform {

enum class DecodeProblem {
    None,
    NoDecoder, // the multimedia backend has no decoder for this kind of sound
    TooLong,   // more samples than a loop is kept in memory for
    Failed,    // a damaged file, or no file
};

struct DecodedSound {
    DecodeProblem problem = DecodeProblem::None;
    QString detail; // for a log
    QAudioFormat format;
    std::string samples; // whole frames of `format`
    bool Ok() const { return problem == DecodeProblem::None && format.isValid() && !samples.empty(); }
};

// Decoded samples beyond this are not kept: such a sound is streamed by a media player instead.
inline constexpr size_t kMaxDecodedSoundBytes = size_t{256} << 20;

// Whether the multimedia backend says it decodes the kind of sound whose file starts with `head`:
// WAV for a RIFF file, MP3 for anything else. Asked before a decoder or a media player is made,
// which Qt's GStreamer backend cannot do safely without the plugins the sound needs (it crashes
// making a media player with none at all).
bool MultimediaBackendDecodes(std::string_view head);

class SoundFileDecoder {
public:
    using Done = std::function<void(DecodedSound)>;

    SoundFileDecoder();
    ~SoundFileDecoder();
    SoundFileDecoder(const SoundFileDecoder&) = delete;
    SoundFileDecoder& operator=(const SoundFileDecoder&) = delete;

    // Starts decoding the file or the bytes; a decoding under way ends without its callback.
    void StartFile(const QString& path, Done done);
    void StartBytes(const std::string& bytes, Done done);
    void Cancel();
    bool Busy() const { return decoder_ != nullptr; }

private:
    // False (after the answer) when the backend cannot decode a sound starting with `head`.
    bool Begin(Done done, std::string_view head);
    void Run();
    // Moves the decoded buffers into the result; what went wrong, or empty.
    QString TakeBuffers();
    void Finish(DecodeProblem problem, const QString& detail);

    std::unique_ptr<QAudioDecoder> decoder_;
    std::unique_ptr<QIODevice> source_; // the opened file or the bytes
    DecodedSound result_;
    Mp3Gapless gapless_; // of the sound being decoded
    bool tooLong_ = false;
    Done done_;
};

} // namespace platform
