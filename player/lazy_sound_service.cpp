#include "player/lazy_sound_service.h"

#include <QString>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Leaves the file open for the life of the process.
    void Keep() { fd = -1; }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Loads the plugin from memory (an anonymous file, so nothing is left in the temporary folder)
// and makes its service. The plugin stays loaded for the life of the process, and its file stays
// open: the loader knows a plugin by its path, and a later file under the same descriptor number
// would be taken for this one.
std::unique_ptr<platform::SoundService> LoadSoundPlugin(std::string_view image) {
    if (image.empty()) {
        qWarning("no sound plugin in this program; the animation plays without sound");
        return nullptr;
    }
    FileCloser file{::memfd_create("ombrix-sound", MFD_CLOEXEC)};
    if (file.fd < 0 || !WriteAll(file.fd, image)) {
        qWarning("the sound plugin cannot be unpacked; the animation plays without sound");
        return nullptr;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file.fd);
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        qWarning("the sound plugin does not load (%s); the animation plays without sound", ::dlerror());
        return nullptr;
    }
    file.Keep();
    using Make = platform::SoundService* (*)();
    const auto make = reinterpret_cast<Make>(::dlsym(plugin, "OmbrixMakeSoundService"));
    if (make == nullptr) {
        qWarning("the sound plugin has no service; the animation plays without sound");
        return nullptr;
    }
    return std::unique_ptr<platform::SoundService>(make());
}

} // namespace

LazySoundService::LazySoundService(std::string_view pluginImage) : pluginImage_(pluginImage) {}

LazySoundService::~LazySoundService() = default;

platform::SoundService* LazySoundService::Service() {
    if (!tried_) {
        tried_ = true;
        service_ = LoadSoundPlugin(pluginImage_);
    }
    return service_.get();
}

void LazySoundService::PlayFile(const QString& path, int times) {
    // Nothing to play only ends what plays, and nothing plays before the plugin is loaded.
    if ((times == 0 || path.isEmpty()) && service_ == nullptr) {
        return;
    }
    if (platform::SoundService* service = Service()) {
        service->PlayFile(path, times);
    }
}

void LazySoundService::PlayBytes(const std::string& bytes, bool loop) {
    if (bytes.empty() && service_ == nullptr) {
        return;
    }
    if (platform::SoundService* service = Service()) {
        service->PlayBytes(bytes, loop);
    }
}

void LazySoundService::StopAll() {
    if (service_ != nullptr) {
        service_->StopAll();
    }
}
