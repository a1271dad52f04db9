#include "platform/pictures/jpeg_decode.h"

#include "platform/threads/stop_steps.h"

#include <QByteArray>
#include <QColorSpace>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which names FILE
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace platform {
namespace {

// Room the library is given beside the measured coefficients, for its rows of samples and its
// tables: a few megabytes at the widest picture.
constexpr uint64_t kRowRoom = uint64_t{64} << 20;
// Rows asked of the library at once: it gives at most a row of blocks' worth (16 at full scale)
// a call, and the stop is looked at between calls.
constexpr JDIMENSION kRowsAtOnce = 16;

// One decompression with what its callbacks reach through client_data. The library's errors and
// a stop seen while it reads the scans jump back to the guarded phase that called it.
struct Session {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    const std::stop_token* stop = nullptr;
    bool watchingInput = false;
    bool stopped = false;

    Session() {
        info.err = jpeg_std_error(&error);
        info.client_data = this;
    }
    // Safe before jpeg_create_decompress too: the struct is zeroed, with no memory manager.
    ~Session() { jpeg_destroy_decompress(&info); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

Session& SessionOf(j_common_ptr common) {
    return *static_cast<Session*>(common->client_data);
}

// A corrupt file the library cannot go on with is a refusal, never the library's exit.
[[noreturn]] void ReturnFromError(j_common_ptr common) {
    std::longjmp(SessionOf(common).jump, 1);
}

// Warnings about damaged data are the library's own business: it fills what is missing.
void KeepQuiet(j_common_ptr) {}

// Called for every row of blocks of every scan while jpeg_start_decompress reads a progressive or
// multi-scan file whole, each a read of the decoding: without it a stop would wait for all of its
// scans.
void LookAtStopWhileReading(j_common_ptr common) {
    Session& session = SessionOf(common);
    if (session.watchingInput && StopAsked(*session.stop, StopStep::Read)) {
        session.stopped = true;
        std::longjmp(session.jump, 1);
    }
}

// Runs `phase` with the library's errors and the stop returning here: false when either came.
// Nothing the phase's frames hold may need destroying, as a jump passes over them.
template <typename Phase> bool Guarded(Session& session, Phase phase) {
    if (setjmp(session.jump) != 0)
        return false;
    phase();
    return true;
}

// Of the library's scales, the smallest that still covers `size` (as Qt's reader chose it).
unsigned ScaleDenominator(const jpeg_decompress_struct& info, QSize size) {
    const unsigned factor = std::min(info.image_width / static_cast<unsigned>(size.width()),
                                     info.image_height / static_cast<unsigned>(size.height()));
    return factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
}

// CMYK rows as Adobe writes them (inverted: 255 is no ink) to RGB32, as Qt's reader made them.
void CmykToRgb32(const unsigned char* in, QRgb* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

} // namespace

JpegDecoded DecodeJpeg(std::string_view bytes, const JpegDecodeRequest& request,
                       const std::stop_token& stop) {
    JpegDecoded out;
    const auto session = std::make_unique<Session>();
    Session& s = *session;
    jpeg_decompress_struct& info = s.info;
    s.stop = &stop;
    s.error.error_exit = ReturnFromError;
    s.error.output_message = KeepQuiet;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto length = static_cast<unsigned long>(bytes.size());
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    const bool header = Guarded(s, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, length);
        jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF); // the colour profile
        jpeg_read_header(&info, TRUE);
    });
    if (!header)
        return out;
    // A profile the library cannot read leaves the picture without one, as with Qt's reader.
    (void)Guarded(s, [&] { jpeg_read_icc_profile(&info, &icc, &iccLength); });
    const std::unique_ptr<JOCTET, decltype(&std::free)> iccOwned(icc, &std::free);

    const J_COLOR_SPACE space = info.jpeg_color_space;
    const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
    out.grey = space == JCS_GRAYSCALE;
    if (!cmyk && !out.grey && space != JCS_YCbCr && space != JCS_RGB)
        return out; // two components, or five and more: nothing Qt's reader showed either
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX; // BGRX is RGB32 in memory
    if (request.scaledTo.isValid() && !request.scaledTo.isEmpty()) {
        info.scale_num = 1;
        info.scale_denom = ScaleDenominator(info, request.scaledTo);
    }
    const uint64_t most = request.workBytes + request.workBytes / 8 + kRowRoom;
    info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(most, LONG_MAX));
    s.progress.progress_monitor = LookAtStopWhileReading;
    info.progress = &s.progress;
    if (!Guarded(s, [&] { jpeg_calc_output_dimensions(&info); }))
        return out;

    QImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB32);
    if (image.isNull())
        return out;
    uchar* const pixels = image.bits();
    const auto rowBytes = static_cast<size_t>(image.bytesPerLine());
    std::vector<unsigned char> cmykRows(cmyk ? size_t{info.output_width} * 4 * kRowsAtOnce : 0);

    s.watchingInput = true;
    const bool started = Guarded(s, [&] { jpeg_start_decompress(&info); });
    s.watchingInput = false;
    if (!started) {
        out.stopped = s.stopped;
        return out;
    }
    bool stopped = false;
    const bool read = Guarded(s, [&] {
        JSAMPROW rows[kRowsAtOnce];
        while (info.output_scanline < info.output_height) {
            if (StopAsked(stop, StopStep::Row)) {
                stopped = true;
                return;
            }
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION wanted = std::min(kRowsAtOnce, info.output_height - first);
            for (JDIMENSION i = 0; i < wanted; ++i)
                rows[i] = cmyk ? cmykRows.data() + size_t{i} * info.output_width * 4
                               : pixels + (size_t{first} + i) * rowBytes;
            const JDIMENSION got = jpeg_read_scanlines(&info, rows, wanted);
            if (cmyk) {
                for (JDIMENSION i = 0; i < got; ++i)
                    CmykToRgb32(rows[i], reinterpret_cast<QRgb*>(pixels + (size_t{first} + i) * rowBytes),
                                info.output_width);
            }
        }
        jpeg_finish_decompress(&info);
    });
    if (stopped) {
        out.stopped = true;
        return out;
    }
    if (!read)
        return out;

    if (info.density_unit == 1) { // per inch
        image.setDotsPerMeterX(static_cast<int>(100. * info.X_density / 2.54));
        image.setDotsPerMeterY(static_cast<int>(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) { // per centimetre
        image.setDotsPerMeterX(static_cast<int>(100. * info.X_density));
        image.setDotsPerMeterY(static_cast<int>(100. * info.Y_density));
    }
    if (iccOwned != nullptr)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(iccOwned.get()), static_cast<qsizetype>(iccLength))));
    if (request.scaledTo.isValid() && !request.scaledTo.isEmpty() && image.size() != request.scaledTo)
        image = image.scaled(request.scaledTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.image = std::move(image);
    return out;
}

} // namespace platform
