// A save in a process of its own, for the tests of what one process's save leaves to another's:
//   save_probe killed <path>       begins a save of <path> and is killed once its bytes are ready
//   save_probe write <path> <text> saves <text> as <path>; ends with 0 when that succeeded
// (A fork of the multi-threaded test process could wait forever on a lock another thread held.)
#include "platform/files/atomic_file_writer.h"
#include "platform/files/whole_file.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "killed") == 0) {
        platform::AtomicFileWriter file(QString::fromLocal8Bit(argv[2]));
        file.Append(std::string(4096, 'k'));
        file.Prepare();
        std::raise(SIGKILL);
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        return platform::WriteWholeFile(QString::fromLocal8Bit(argv[2]), argv[3]) ? 0 : 1;
    }
    std::fputs("usage: save_probe killed <path> | write <path> <text>\n", stderr);
    return 2;
}
