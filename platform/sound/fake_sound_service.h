#pragma once
// A SoundService for tests: records every call and whether something would be sounding.

#include "platform/sound/sound_service.h"

#include <vector>

namespace platform {

class FakeSoundService : public SoundService {
public:
    struct Call {
        enum Kind { File, Bytes, Stop } kind = Stop;
        QString path;      // File
        int times = 0;     // File
        std::string bytes; // Bytes
        bool loop = false; // Bytes
        friend bool operator==(const Call&, const Call&) = default;
    };

    void PlayFile(const QString& path, int times) override;
    void PlayBytes(const std::string& bytes, bool loop) override;
    void StopAll() override;

    std::vector<Call> calls;
    bool fileSounding = false;
    bool bytesSounding = false;
};

} // namespace platform
