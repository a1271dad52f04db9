/*
 * Reads an export's sound file through the named-file reader, capped at maxBytes and stoppable,
 * turning a refusal into a user message and a log line.
 */
#include "tools/export/export_sound_file.h"

#include "platform/files/named_file.h"

QString SoundUnreadableMessage(const QString& reason) {
    QString message = QStringLiteral("无法读取声音文件");
    // An empty reason leaves the single header line.
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    return message;
}

ExportSoundRead ReadExportSound(const QString& path, std::uint64_t maxBytes, const std::stop_token& stop) {
    platform::NamedFileRead file =
        platform::ReadNamedFile(path, maxBytes, platform::NamedFileReading{stop, {}});
    ExportSoundRead read;
    if (!file.Ok()) {
        read.Message = SoundUnreadableMessage(file.Reason);
        read.Detail = "sound " + path.toStdString() + ": " + file.Detail;
        return read;
    }
    read.Bytes = std::move(file.Bytes);
    return read;
}
