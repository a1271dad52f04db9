#pragma once
// The player's sound: a SoundService that loads the real one (Qt Multimedia, in a plugin the
// player carries as bytes) on the first sound there is to play. An animation without sound never
// loads it, and so starts as fast as any small Qt program. Should the plugin not load, the
// animation plays without sound and the log says why.

#include "platform/sound/sound_service.h"

#include <memory>
#include <string>
#include <string_view>

class LazySoundService : public platform::SoundService {
public:
    // `pluginImage` is the plugin's file as bytes; it must outlive the service.
    explicit LazySoundService(std::string_view pluginImage);
    ~LazySoundService() override;
    LazySoundService(const LazySoundService&) = delete;
    LazySoundService& operator=(const LazySoundService&) = delete;

    void PlayFile(const QString& path, int times) override;
    void PlayBytes(const std::string& bytes, bool loop) override;
    void StopAll() override;

    // Whether the plugin has been loaded (for tests).
    bool Loaded() const { return service_ != nullptr; }

private:
    // The real service, loaded on first use; null when the plugin cannot be loaded.
    platform::SoundService* Service();

    std::string_view pluginImage_;
    std::unique_ptr<platform::SoundService> service_;
    bool tried_ = false;
};
