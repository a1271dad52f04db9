/*
 * Decodes an MP3 or WAV sound, from a file or from bytes in memory, into one DecodedSound through
 * QAudioDecoder. StartFile and StartBytes each drop any decoding under way, ask
 * MultimediaBackendDecodes about the head, read the MP3 length tag from the frame after any ID3v2
 * tag, then hand the decoder a QIODevice this object owns and start it. Buffers are appended as
 * the decoder signals them. Finish is reached from the end, an error, or a sample problem. It cuts
 * the samples to whole frames and the gapless lengths, hands decoder and source to the event loop
 * for deletion, clears the state and then calls the callback.
 */
#include "platform/sound/sound_file_decoder.h"

#include "platform/sound/opened_sound_file.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QBuffer>
#include <QMediaFormat>
#include <QUrl>

#include <algorithm>

namespace platform {

SoundFileDecoder::SoundFileDecoder() = default;

// Cancel drops the callback first, so a decoder destroyed mid-way answers no one.
SoundFileDecoder::~SoundFileDecoder() {
    Cancel();
}

namespace {

// The first frame of an MP3 holds its length tag; 4 KB hold the largest frame.
constexpr size_t kFirstFrameBytes = 4096;

// The head tells the kind: "RIFF" for WAV, else MP3; 10 bytes hold an ID3v2 tag's length.
constexpr std::uint64_t kHeadBytes = 12;

} // namespace

// Only the first four bytes count: "RIFF" asks for the WAV container, anything else (a head
// shorter than four bytes included) for the MP3 codec.
bool MultimediaBackendDecodes(std::string_view head) {
    QMediaFormat any; // its lists are not const
    if (head.substr(0, 4) == "RIFF") {
        return any.supportedFileFormats(QMediaFormat::Decode).contains(QMediaFormat::Wave);
    }
    return any.supportedAudioCodecs(QMediaFormat::Decode).contains(QMediaFormat::AudioCodec::MP3);
}

void SoundFileDecoder::StartFile(const QString& path, Done done) {
    // Opened here, not by the backend: a pipe or a device would hold it, and what is looked at
    // first is what it decodes.
    OpenedSoundFile opened = OpenSoundFile(path);
    // Cancel clears any decoding under way; the callback is then answered with Failed and the
    // open's detail before StartFile returns.
    if (!opened.Ok()) {
        Cancel();
        done_ = std::move(done);
        Finish(DecodeProblem::Failed, QString::fromStdString(opened.Detail));
        return;
    }
    const std::string head = ReadSoundFilePart(*opened.File, 0, kHeadBytes);
    // On false, Begin has already answered the callback with NoDecoder.
    if (!Begin(std::move(done), head)) {
        return;
    }
    // The ID3v2 header is 10 bytes; the first audio frame, where the length tag sits, starts after
    // the tag it describes, and what ReadMp3Gapless finds there is trimmed in Finish.
    const size_t id3 = Id3v2Length(std::string_view(head).substr(0, 10));
    gapless_ = ReadMp3Gapless(ReadSoundFilePart(*opened.File, id3, kFirstFrameBytes));
    // The decoder only gets a raw pointer; source_ keeps the device alive while it reads.
    source_ = std::move(opened.File);
    decoder_->setSourceDevice(source_.get());
    Run();
}

void SoundFileDecoder::StartBytes(const std::string& bytes, Done done) {
    if (!Begin(std::move(done), bytes)) {
        return;
    }
    // Clamped so a tag length past the end gives an empty view instead of a substr throw: 100
    // bytes with a tag claiming 5000 look at offset 100.
    const size_t id3 = std::min(Id3v2Length(bytes), bytes.size());
    gapless_ = ReadMp3Gapless(std::string_view(bytes).substr(id3, kFirstFrameBytes));
    // The buffer holds its own copy of the bytes, so the caller's string need not outlive the
    // decoding.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer->open(QIODevice::ReadOnly);
    source_ = std::move(buffer);
    decoder_->setSourceDevice(source_.get());
    Run();
}

void SoundFileDecoder::Run() {
    // Setting the source may already have ended the decoding with an error.
    if (decoder_ == nullptr) {
        return;
    }
    // A decoder with no usable backend is answered with NoDecoder without starting.
    if (!decoder_->isSupported()) {
        Finish(DecodeProblem::NoDecoder, QStringLiteral("no audio decoder in the multimedia backend"));
        return;
    }
    decoder_->start();
}

// Disconnecting before stop keeps anything stop emits from reaching the handlers, which would call
// Finish and the callback. The decoder is deleted before the device it holds a pointer to.
void SoundFileDecoder::Cancel() {
    if (decoder_ != nullptr) {
        decoder_->disconnect();
        decoder_->stop();
    }
    decoder_.reset();
    source_.reset();
    result_ = DecodedSound();
    gapless_ = Mp3Gapless();
    tooLong_ = false;
    done_ = nullptr;
}

// done_ is set before the check so Finish can answer the failure. The handlers capture `this`;
// they are cut off before the decoder is dropped.
bool SoundFileDecoder::Begin(Done done, std::string_view head) {
    Cancel();
    done_ = std::move(done);
    if (!MultimediaBackendDecodes(head)) {
        Finish(DecodeProblem::NoDecoder,
               QStringLiteral("the multimedia backend decodes no %1")
                   .arg(head.substr(0, 4) == "RIFF" ? QStringLiteral("WAV") : QStringLiteral("MP3")));
        return false;
    }
    decoder_ = std::make_unique<QAudioDecoder>();
    // Buffers arriving mid-way only end the decoding on a problem; otherwise they wait for
    // `finished`.
    QObject::connect(decoder_.get(), &QAudioDecoder::bufferReady, [this] {
        const QString problem = TakeBuffers();
        if (!problem.isEmpty()) {
            Finish(tooLong_ ? DecodeProblem::TooLong : DecodeProblem::Failed, problem);
        }
    });
    QObject::connect(decoder_.get(), &QAudioDecoder::finished, [this] {
        QString problem = TakeBuffers();
        // A decoding that ends cleanly with nothing decoded is still reported as Failed.
        if (problem.isEmpty() && result_.samples.empty()) {
            problem = QStringLiteral("no samples decoded");
        }
        Finish(problem.isEmpty() ? DecodeProblem::None
                                 : (tooLong_ ? DecodeProblem::TooLong : DecodeProblem::Failed),
               problem);
    });
    // `error` names both a getter and a signal; qOverload picks the signal. Format and unsupported
    // errors mean the backend lacks the decoder.
    QObject::connect(decoder_.get(), qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                     [this](QAudioDecoder::Error error) {
                         const bool noDecoder =
                             error == QAudioDecoder::FormatError || error == QAudioDecoder::NotSupportedError;
                         Finish(noDecoder ? DecodeProblem::NoDecoder : DecodeProblem::Failed,
                                decoder_->errorString());
                     });
    return true;
}

QString SoundFileDecoder::TakeBuffers() {
    while (decoder_ != nullptr && decoder_->bufferAvailable()) {
        const QAudioBuffer buffer = decoder_->read();
        if (!buffer.isValid()) {
            continue;
        }
        // The first valid buffer fixes the format; any later one must match it.
        if (!result_.format.isValid()) {
            result_.format = buffer.format();
        } else if (buffer.format() != result_.format) {
            return QStringLiteral("the sample format changes inside the sound");
        }
        const size_t bytes = static_cast<size_t>(buffer.byteCount());
        // Checked before appending. At 1000 bytes under the limit, a 4096-byte buffer sets
        // tooLong_ and is not kept; the samples already gathered still reach Finish.
        if (result_.samples.size() + bytes > kMaxDecodedSoundBytes) {
            tooLong_ = true;
            return QStringLiteral("too long to keep in memory");
        }
        result_.samples.append(buffer.constData<char>(), bytes);
    }
    return {};
}

void SoundFileDecoder::Finish(DecodeProblem problem, const QString& detail) {
    DecodedSound result = std::move(result_);
    result.problem = problem;
    result.detail = detail;
    const int frameBytes = result.format.isValid() ? result.format.bytesPerFrame() : 0;
    if (frameBytes > 0) {
        // Rounds down to whole frames: 1003 bytes of 4-byte frames keep 1000.
        result.samples.resize(result.samples.size() / static_cast<size_t>(frameBytes) *
                              static_cast<size_t>(frameBytes));
        TrimToGapless(result.samples, frameBytes, gapless_);
    }
    // The state is cleared before the callback runs, so the callback may start a new decoding on
    // this object without it being wiped afterwards.
    Done done = std::move(done_);
    // This may run inside one of the decoder's signals: its event loop deletes it, and then the
    // buffer it read (posted after it).
    if (decoder_ != nullptr) {
        decoder_->disconnect();
        // Deleted from the event loop, not here, since this may run inside the decoder's own
        // signal.
        decoder_.release()->deleteLater();
    }
    if (source_ != nullptr) {
        source_.release()->deleteLater();
    }
    result_ = DecodedSound();
    gapless_ = Mp3Gapless();
    tooLong_ = false;
    if (done) {
        done(std::move(result));
    }
}

} // namespace platform
