// Unpacking update archives: the memory an install takes, whatever its archive unpacks to. A
// valid install of one archive with two entries of 250 MiB, and an archive of about 300 KB whose
// one entry of 300 MiB of zeros is refused. The archives are written to the private folder before
// the measure, their bytes made as libzip asks for them, so that no large buffer precedes it.
// Counters: "archive_bytes", "growth_MB" (the process's peak resident memory during the install
// less what it held before; the peak is cleared first) and "unpacked_MB".
#include "bench/support/process_memory.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_staging.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An entry of `size` bytes, each made from its offset, handed out as libzip reads it.
struct MadeEntry {
    zip_uint64_t size = 0;
    bool zeros = false;
    zip_uint64_t at = 0;
};

zip_int64_t ReadMade(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* entry = static_cast<MadeEntry*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        entry->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, entry->size - entry->at);
        auto* out = static_cast<unsigned char*>(data);
        for (zip_uint64_t i = 0; i < n; ++i) {
            out[i] = entry->zeros ? 0 : static_cast<unsigned char>(((entry->at + i) * 2654435761u) >> 13);
        }
        entry->at += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = entry->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Writes an archive of `entries` (name, made entry) to `path`; its size in bytes.
long long WriteArchive(const QString& path, std::vector<std::pair<std::string, MadeEntry>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (archive == nullptr) {
        return -1;
    }
    for (auto& [name, entry] : entries) {
        zip_source_t* source = zip_source_function(archive, ReadMade, &entry);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return -1;
    }
    return QFileInfo(path).size();
}

long StatusKib(const char* field) {
    long value = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                std::sscanf(line + length + 1, "%ld", &value);
            }
        }
        std::fclose(status);
    }
    return value;
}

void Install(benchmark::State& state, std::vector<std::pair<std::string, MadeEntry>> entries, bool refused) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("designer"));
        QFile(program).open(QIODevice::WriteOnly);
        auto staging = update_files::UpdateStaging::Create(dir.path());
        const long long bytes = WriteArchive(staging->FilePath(QStringLiteral("download-0")), entries);
        staging->WriteFile(QStringLiteral("download-1"), "new program");
        const std::vector<StagedDownload> files{{QStringLiteral("data.zip"), QStringLiteral("download-0")},
                                                {QStringLiteral("new.bin"), QStringLiteral("download-1")}};
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "we")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        const long before = StatusKib("VmRSS");
        state.ResumeTiming();

        const InstallResult result = InstallUpdateFiles(files, *staging, InstallTarget(dir.path(), program));

        state.PauseTiming();
        if (result.Ok == refused) {
            state.SkipWithError(result.Message.toStdString().c_str());
        }
        state.counters["archive_bytes"] = static_cast<double>(bytes);
        state.counters["growth_MB"] = static_cast<double>(StatusKib("VmHWM") - before) / 1024.0;
        double unpacked = 0;
        for (const auto& [name, entry] : entries) {
            unpacked += static_cast<double>(entry.size);
        }
        state.counters["unpacked_MB"] = unpacked / (1024.0 * 1024.0);
        staging.reset();
        state.ResumeTiming();
    }
}

void BM_InstallTwoEntriesOf250MiB(benchmark::State& state) {
    MadeEntry large;
    large.size = 250ULL << 20;
    Install(state, {{"lib/one.bin", large}, {"two.bin", large}}, false);
}
BENCHMARK(BM_InstallTwoEntriesOf250MiB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RefuseAnEntryOf300MiBOfZeros(benchmark::State& state) {
    MadeEntry zeros;
    zeros.size = 300ULL << 20;
    zeros.zeros = true;
    Install(state, {{"zeros.bin", zeros}}, true);
}
BENCHMARK(BM_RefuseAnEntryOf300MiBOfZeros)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
