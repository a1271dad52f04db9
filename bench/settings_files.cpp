// Settings files: the removal list of unpave.ini at growing lengths (the time per entry stays
// flat when parsing is linear), and the designer's start-up reads of dravel.ini through the
// shared settings object against reading and parsing the file at every call.
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"
#include "removal/unpave_settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string UnpaveFile(int entries) {
    std::string file = "[Info]\r\ntitle=Ombrix\r\n[unpave]\r\n";
    for (int n = 1; n <= entries; ++n) {
        file += std::to_string(n) + "=data/folder" + std::to_string(n % 97) + "/file" + std::to_string(n) +
                ".bin\r\n";
    }
    return file;
}

void BM_UnpaveList(benchmark::State& bench) {
    const std::string file = UnpaveFile(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        UnpaveSettings settings = ParseUnpaveSettings(file);
        benchmark::DoNotOptimize(settings.listed.data());
    }
}
BENCHMARK(BM_UnpaveList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The list read key by key with the one-shot reader, each lookup parsing the whole file again:
// the reading the list had before, for comparison.
void BM_UnpaveListKeyByKey(benchmark::State& bench) {
    const auto entries = static_cast<int>(bench.range(0));
    const std::string file = UnpaveFile(entries);
    for (auto _ : bench) {
        std::vector<std::string> listed;
        for (int n = 1;; ++n) {
            std::string value = ReadConfigValueFromBytes(file, "unpave", std::to_string(n));
            if (value.empty()) {
                break;
            }
            listed.push_back(std::move(value));
        }
        benchmark::DoNotOptimize(listed.data());
    }
}
BENCHMARK(BM_UnpaveListKeyByKey)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The keys the designer reads while it starts, in a settings file with a history of 200 drafts.
struct StartUpSettings {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dravel.ini"));
    std::vector<std::pair<std::string, std::string>> keys;

    StartUpSettings() {
        const auto g = [](const char* utf8) {
            return platform::Utf8ToGbk(utf8);
        };
        std::string file = g(
            "[下载]\r\n用户=\r\n密码=\r\n[设定]\r\n默认帧数=1\r\n[画板]\r\n宽 =550\r\n高 =400\r\n[记录]\r\n");
        for (int i = 0; i < 200; ++i) {
            file +=
                g("最近") + std::to_string(i) + "=/home/user/drafts/film" + std::to_string(i) + ".dcg\r\n";
        }
        platform::WriteWholeFile(path, file);
        keys = {{g("下载"), g("用户")}, {g("下载"), g("密码")}, {g("设定"), g("默认帧数")},
                {g("更新"), g("地址")}, {g("画板"), g("宽 ")},  {g("画板"), g("高 ")}};
    }
};

void BM_StartUpReadsShared(benchmark::State& bench) {
    StartUpSettings settings;
    for (auto _ : bench) {
        // A fresh object per iteration: the first read parses, the others are answered from memory.
        platform::SettingsFile file(settings.path);
        for (const auto& [section, key] : settings.keys) {
            benchmark::DoNotOptimize(file.Read(section, key, ""));
        }
    }
}
BENCHMARK(BM_StartUpReadsShared)->Unit(benchmark::kMicrosecond);

void BM_StartUpReadsEachFromDisk(benchmark::State& bench) {
    StartUpSettings settings;
    for (auto _ : bench) {
        for (const auto& [section, key] : settings.keys) {
            const std::string bytes = platform::ReadWholeFile(settings.path);
            benchmark::DoNotOptimize(platform::ReadIniValueFromBytes(bytes, section, key, ""));
        }
    }
}
BENCHMARK(BM_StartUpReadsEachFromDisk)->Unit(benchmark::kMicrosecond);

} // namespace
