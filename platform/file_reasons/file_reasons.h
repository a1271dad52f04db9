#pragma once
// Why a file could not be written or read, in the user's words, for the detail beneath a
// message such as "保存失败！" whose text stays as it is: the message says what failed, the
// detail names the file and the reason (a read-only folder, a full disk). Why a file could not
// be read comes with the read itself (ReadNamedFile).

#include <QString>

#include <cstdint>

namespace platform {

// Why `path` could not be written. `error` is the errno the failed write left on this thread
// (0 when not known, as for work done on another thread); `bytes` what was to be written (0: not
// known). Looks at the target and its folder first, so that the reason holds even without it.
QString WriteProblemReason(const QString& path, int error = 0, std::uint64_t bytes = 0);

// The detail of a message about `path`: "文件：<path>\n原因：<reason>".
QString FileProblemDetail(const QString& path, const QString& reason);

} // namespace platform
