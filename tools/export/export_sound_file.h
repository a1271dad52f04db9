#pragma once
// The sound file an export takes (the user's pick or the last recording), read no larger than
// the export can hold: a larger file is refused before a byte of it is read, and a refusal says
// why in the user's words.

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

// What the exports can hold of a sound. A WAV file's RIFF counts its length in 32 bits; an SWF
// file states its whole length in 32 bits; the player's payload is one packed block, whose
// unpacked length is capped.
inline constexpr std::uint64_t kWavFileMaxBytes = std::uint64_t{0xFFFFFFFF} + 8;
inline constexpr std::uint64_t kSwfSoundMaxBytes = std::uint64_t{0xFFFFFFFF};

struct ExportSoundRead {
    std::optional<std::string> Bytes; // nothing when refused
    QString Message;                  // for the user when refused
    std::string Detail;               // for the log
    bool Ok() const { return Bytes.has_value(); }
};

// "无法读取声音文件", and the reason beneath.
QString SoundUnreadableMessage(const QString& reason);

// The file's bytes when it is at most `maxBytes` long and can be read.
// A stop asked of `stop` ends the read between blocks.
ExportSoundRead ReadExportSound(const QString& path, std::uint64_t maxBytes,
                                const std::stop_token& stop = {});
