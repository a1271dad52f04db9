#pragma once
// A picture file the user chose, read as far as a picture can use it: its head first, so that a
// file that is no picture format this program decodes is refused without reading the rest (a
// 2 GB file of anything else costs a few bytes), then the whole file when it fits the memory
// limit, which charges its bytes beside its pixels. Reading a whole file can take long: the
// windows read and decode a chosen file aside through ReadChosenFileAside.

#include "platform/files/named_file.h"

#include <QString>

#include "platform/progress/work_progress.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

// Why a file is refused by its head: after the picture's name ("图片“a.png”不是可以读取的图片。", as
// the picture door says it), for a GIF animation alone, or for any empty file.
inline constexpr const char* kNotAPictureFileReason = "不是可以读取的图片。";
inline constexpr const char* kNotAGifFileReason = "不是GIF动画，或数据已损坏";
inline constexpr const char* kEmptyFileReason = "文件是空的";

// The file's bytes, or a refusal in the user's words: the reader's (a pipe, no permission, a file
// larger than `limit`), or one of the above. A stop asked of `stop` ends the read between blocks.
platform::NamedFileRead ReadPictureFile(const QString& path, std::uint64_t limit,
                                        const std::stop_token& stop = {});

// The same for a GIF animation: a file whose head is no GIF's is not read past it.
platform::NamedFileRead ReadGifFile(const QString& path, std::uint64_t limit,
                                    const std::stop_token& stop = {});

// Which head a chosen file must have to be read on: any picture's, or a GIF's.
enum class ChosenFileKind { Picture, Gif };

// What `take` may be: it gets the read and the stop token, and may also get a WorkProgress to
// tell its share done through (which answers false once the work is asked to stop).
template <class Take>
concept ReportingTake =
    std::invocable<Take&, platform::NamedFileRead&&, std::stop_token, const platform::WorkProgress&>;
template <class Take>
concept ChosenFileTake =
    ReportingTake<Take> || std::invocable<Take&, platform::NamedFileRead&&, std::stop_token>;

// The one way a window takes a file the user chose: the file is read (ReadPictureFile or
// ReadGifFile) and its bytes handed to `take`, both in one piece of work aside, under one progress
// window that shows once the work lasts a moment (a window passes its WorkProgressDialog's
// callback, made where the call is).
// `take(read, stop)` gets the read (its bytes, or the reader's reason) and the same stop token,
// which it hands to the decoding; it runs aside, so it owns everything it uses. Nothing when the
// user cancelled (取消): the work is asked to stop and its result dropped. The window's thread
// only shows what comes back.
template <ChosenFileTake Take>
auto ReadChosenFileAside(const QString& path, std::uint64_t limit, ChosenFileKind kind, Take take,
                         const platform::WorkProgress& progress) {
    return platform::RunWorkAside(
        [path, limit, kind, take = std::move(take)](std::stop_token stop,
                                                    const platform::WorkProgress& aside) mutable {
            platform::NamedFileRead read = kind == ChosenFileKind::Gif ? ReadGifFile(path, limit, stop)
                                                                       : ReadPictureFile(path, limit, stop);
            if constexpr (ReportingTake<Take>)
                return take(std::move(read), std::move(stop), aside);
            else
                return take(std::move(read), std::move(stop));
        },
        progress);
}
