/*
 * Turns the bytes of a sound file into the DefineSound data of an SWF movie. ReadSwfSound picks a
 * reader by the leading bytes (RIFF for WAV PCM, FLV for the MP3 audio inside it, anything else as
 * MP3), and FromMp3 and FromWav check the layout and the sample rate, refusing with a message for
 * the user and a detail for the log. RefuseSwfSoundByHead reads only the head of a file so that an
 * MP3 with no frames can be refused before the whole file is read.
 */
#include "tools/export/swf_sound.h"

#include "platform/bytes/little_endian.h"
#include "platform/files/named_file.h"
#include "platform/sound/wav_pcm.h"
#include "tools/export/flv_audio.h"
#include "tools/export/mp3_frames.h"

namespace {

constexpr int kFormatMp3 = 2;
constexpr int kFormatPcm = 3;

// A refusal keeps ok false and the sound at its defaults; only the two texts are set.
SwfSoundResult Refused(QString message, std::string detail) {
    SwfSoundResult r;
    r.message = std::move(message);
    r.detail = std::move(detail);
    return r;
}

QString RateMessage(int rate) {
    return QStringLiteral("声音的采样率是%1Hz，SWF动画只能使用5512、11025、22050或44100Hz的声音").arg(rate);
}

SwfSoundResult FromMp3(std::string_view bytes) {
    Mp3ReadResult read = ReadMp3Frames(bytes);
    if (!read.ok) {
        return Refused(QStringLiteral("这个声音文件不是MP3格式，无法加入SWF动画"), read.detail);
    }
    // The MP3 frames go into the movie as they are, so their rate must already be one of the four;
    // 48000 Hz gives -1 and is refused.
    const int code = SwfSoundRateCode(read.mp3.SampleRate);
    if (code < 0) {
        return Refused(RateMessage(read.mp3.SampleRate),
                       "MP3 at " + std::to_string(read.mp3.SampleRate) + " Hz cannot be resampled undecoded");
    }
    SwfSoundResult r;
    r.ok = true;
    r.sound.Format = kFormatMp3;
    r.sound.RateCode = code;
    r.sound.Stereo = read.mp3.Stereo;
    r.sound.SampleCount = read.mp3.SampleCount;
    // MP3 sound data: the samples to skip at the start (none), then the frames.
    r.sound.Data.reserve(2 + read.mp3.Frames.size());
    // A two-byte little-endian zero comes first, ahead of the frames.
    platform::AppendLittleEndian(r.sound.Data, 0, 2);
    r.sound.Data += read.mp3.Frames;
    return r;
}

SwfSoundResult FromWav(std::string_view bytes) {
    const platform::WavReadResult read = platform::ReadWavPcm(bytes);
    const platform::WavPcm& pcm = read.pcm;
    // Float samples, 24- or 32-bit samples and more than two channels are all refused; the log
    // detail is the reader's own when the WAV could not be read at all.
    if (!read.Ok() || pcm.isFloat || (pcm.bitsPerSample != 8 && pcm.bitsPerSample != 16) ||
        pcm.channels < 1 || pcm.channels > 2) {
        return Refused(QStringLiteral("WAV声音不是8位或16位的PCM格式，无法加入SWF动画"),
                       read.Ok() ? "unsupported PCM layout" : read.detail);
    }
    const int code = SwfSoundRateCode(pcm.sampleRate);
    if (code < 0) {
        return Refused(RateMessage(pcm.sampleRate), "WAV at " + std::to_string(pcm.sampleRate) + " Hz");
    }
    SwfSoundResult r;
    r.ok = true;
    r.sound.Format = kFormatPcm;
    r.sound.RateCode = code;
    r.sound.SixteenBit = pcm.bitsPerSample == 16;
    r.sound.Stereo = pcm.channels == 2;
    // Bytes divided by the bytes of one sample in all channels: 88200 bytes of 16-bit stereo are
    // 88200 / 4 = 22050 samples; a partial sample at the end is dropped by the integer division.
    r.sound.SampleCount =
        static_cast<uint32_t>(pcm.samples.size() / static_cast<size_t>(pcm.channels * pcm.bitsPerSample / 8));
    r.sound.Data.assign(pcm.samples);
    return r;
}

} // namespace

int SwfSoundRateCode(int sampleRate) {
    switch (sampleRate) {
    case 5512:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    default:
        return -1;
    }
}

SwfSoundResult ReadSwfSound(std::string_view bytes) {
    // substr is safe on short input: fewer than four bytes simply compare unequal.
    if (bytes.substr(0, 4) == "RIFF") {
        return FromWav(bytes);
    }
    if (bytes.substr(0, 3) == "FLV") {
        FlvAudioResult flv = ReadFlvMp3Audio(bytes);
        if (!flv.Ok()) {
            return Refused(QStringLiteral("FLV文件中没有MP3格式的声音，无法加入SWF动画"), flv.detail);
        }
        return FromMp3(flv.mp3);
    }
    // Everything that is neither RIFF nor FLV is tried as MP3, so an unknown file is refused with
    // the MP3 message.
    return FromMp3(bytes);
}

std::optional<SwfSoundResult> RefuseSwfSoundByHead(const QString& path) {
    // An unreadable head, a WAV or an FLV gives nothing here and is left to the full read to
    // accept or refuse.
    const platform::NamedFileRead head = platform::ReadNamedFilePart(path, 0, 4);
    if (!head.Ok() || head.Bytes->starts_with("RIFF") || head.Bytes->starts_with("FLV"))
        return std::nullopt;
    // Past the tags, as ReadMp3Frames steps over them; a few tags at most.
    std::uint64_t offset = 0;
    // At most 16 ID3v2 tags are stepped over; a length of 0 means no tag starts at the offset.
    for (int tags = 0; tags < 16; ++tags) {
        const platform::NamedFileRead tag = platform::ReadNamedFilePart(path, offset, 10);
        if (!tag.Ok())
            return std::nullopt;
        const size_t length = Id3v2TagLength(*tag.Bytes);
        if (length == 0)
            break;
        offset += length;
    }
    // Two whole frames past the bytes searched, and a closing ID3 version 1 tag.
    const platform::NamedFileRead window =
        platform::ReadNamedFilePart(path, offset, kMp3SearchBytes + 2 * kMp3LongestFrame + 4096);
    // Frames found in the window mean the file may be usable; otherwise FromMp3 on the same window
    // gives the refusal ReadSwfSound would give.
    if (!window.Ok() || ReadMp3Frames(*window.Bytes).ok)
        return std::nullopt;
    return FromMp3(*window.Bytes);
}
