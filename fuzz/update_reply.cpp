// Reading outside bytes as the update server's reply: no crash, and an offer names only plain
// file names and a version newer than the own one.
#include "mainwindow/update/update_reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UpdateReplyResult result =
        ParseUpdateReply(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result.Outcome != UpdateReplyOutcome::Offer) {
        return 0;
    }
    if (result.Reply.Files.isEmpty() ||
        !IsNewerVersion(result.Reply.LatestVersion, QString::fromLatin1(kOwnVersion))) {
        std::abort();
    }
    for (const QString& name : result.Reply.Files) {
        if (!IsPlainFileName(name)) {
            std::abort();
        }
    }
    return 0;
}
