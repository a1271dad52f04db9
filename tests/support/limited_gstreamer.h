#pragma once
// A GStreamer for a program the test starts, with fewer plugins than the system has: none at all,
// or only those GStreamer and gstreamer1.0-plugins-base bring for playing a file (a pipeline and a
// media player can be made, but nothing decodes MP3 or reads WAV). GStreamer is pointed at a
// plugin folder and a registry of the test's own, so that the system's plugins stay unseen.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

#include <dlfcn.h>
#include <link.h>

namespace test_support {

enum class GStreamerPlugins { None, BaseOnly };

// The folder of the system's GStreamer plugins: beside the GStreamer library the system loads.
inline QString SystemGStreamerPluginFolder() {
    void* library = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {};
    }
    link_map* map = nullptr;
    QString folder;
    if (::dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
        folder =
            QFileInfo(QString::fromLocal8Bit(map->l_name)).canonicalPath() + QStringLiteral("/gstreamer-1.0");
    }
    ::dlclose(library);
    return folder;
}

// Sets `environment` up for `plugins`, keeping the folder and registry in `folder`; false when
// the system's plugins to take are not found.
inline bool LimitGStreamer(QProcessEnvironment& environment, const QString& folder,
                           GStreamerPlugins plugins) {
    const QString own = folder + QStringLiteral("/plugins");
    if (!QDir().mkpath(own)) {
        return false;
    }
    if (plugins == GStreamerPlugins::BaseOnly) {
        const QString system = SystemGStreamerPluginFolder();
        for (const char* name : {"libgstcoreelements.so", "libgstplayback.so", "libgsttypefindfunctions.so",
                                 "libgstaudioconvert.so", "libgstaudioresample.so", "libgstapp.so",
                                 "libgstvolume.so", "libgstpbtypes.so", "libgstrawparse.so"}) {
            const QString file = QString::fromLatin1(name);
            if (!QFileInfo::exists(system + QLatin1Char('/') + file) ||
                !QFile::link(system + QLatin1Char('/') + file, own + QLatin1Char('/') + file)) {
                return false;
            }
        }
    }
    for (const char* variable :
         {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"}) {
        environment.insert(QString::fromLatin1(variable), own);
    }
    for (const char* variable : {"GST_REGISTRY_1_0", "GST_REGISTRY"}) {
        environment.insert(QString::fromLatin1(variable), folder + QStringLiteral("/registry.bin"));
    }
    return true;
}

} // namespace test_support
