// The picture tests' second process: decodes a picture under a limit on its address space, so
// that an allocation truly fails and the limit stays with this process. Run as a program of its
// own, not as a fork of the test process, whose other threads may hold locks a forked child
// would wait on.
//
//   picture_probe <picture file> <headroom in MB>
//     limits the address space to what the process uses after reading the file and the headroom,
//     then writes, a line each: the outside picture door's refusal (none, not-a-picture, damaged,
//     too-large), its message for "图片", and the draft's reason for element 3's picture.
#include "document/draft/refused_pictures.h"
#include "document/pictures/outside_picture.h"
#include "platform/files/whole_file.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* RefusalName(PictureRefusal refusal) {
    switch (refusal) {
    case PictureRefusal::None:
        return "none";
    case PictureRefusal::NotAPicture:
        return "not-a-picture";
    case PictureRefusal::Damaged:
        return "damaged";
    case PictureRefusal::TooLarge:
        return "too-large";
    case PictureRefusal::Stopped:
        return "stopped";
    }
    return "?";
}

// Limits the address space to what is in use now and `headroom` bytes more.
bool LimitAddressSpace(std::uint64_t headroom) {
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool read = statm != nullptr && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm != nullptr) {
        std::fclose(statm);
    }
    rlimit limit{};
    if (!read || ::getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    limit.rlim_cur =
        static_cast<rlim_t>(pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: picture_probe <picture file> <headroom in MB>\n", stderr);
        return 2;
    }
    const std::string bytes = platform::ReadWholeFile(QString::fromLocal8Bit(argv[1]));
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    if (!LimitAddressSpace(std::strtoull(argv[2], nullptr, 10) << 20)) {
        std::fputs("cannot limit the address space\n", stderr);
        return 2;
    }
    DecodeBudget unlimited(UINT64_MAX);
    const OutsidePicture picture = DecodeOutsidePicture(bytes, unlimited, "图片");
    const std::string said = std::string(RefusalName(picture.Charge.Refusal)) + '\n' + picture.Charge.Message +
                             '\n' + UndecodedPictureReason(3, 0, bytes) + '\n';
    return std::fwrite(said.data(), 1, said.size(), stdout) == said.size() ? 0 : 1;
}
