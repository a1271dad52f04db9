/*
 * Builds, once, the table of export formats that the export window's radio buttons map to, and
 * looks entries up by radio name. MakeFormats fills the entries in save order, each with its
 * layout slot, option flags and a Make function that turns an ExportJob into a writer.
 * ExportFormats keeps the result in a function-local static, so the vector is made on the first
 * call and never reallocates, which lets FindExportFormat hand out plain pointers into it.
 */
#include "tools/export/export_formats.h"

#include "tools/export/avi_writer.h"
#include "tools/export/gif_animation_writer.h"
#include "tools/export/picture_files_writer.h"
#include "tools/export/picture_group_writer.h"
#include "tools/export/player_program_writer.h"
#include "tools/export/swf_writer.h"

namespace {

std::vector<ExportFormat> MakeFormats() {
    std::vector<ExportFormat> formats;

    ExportFormat gif;
    gif.RadioName = QStringLiteral("单选框_GIF");
    gif.Caption = QStringLiteral("GIF格式");
    gif.LayoutSlot = 0;
    gif.GifOptions = true;
    gif.Offer = OpenOffer::OpenFile;
    gif.Make = [](const ExportJob&) {
        return std::make_unique<GifAnimationWriter>();
    };
    formats.push_back(gif);

    ExportFormat avi;
    avi.RadioName = QStringLiteral("单选框_avi");
    avi.Caption = QStringLiteral("AVI格式");
    // List order and LayoutSlot are independent: AVI is second in the save order but sits in slot
    // 2, while SWF, third in the list, takes slot 1.
    avi.LayoutSlot = 2;
    // False keeps one cache entry per document frame instead of merging identical neighbours into
    // one longer entry.
    avi.MergeRepeats = false;
    avi.OffersSound = true;
    avi.Offer = OpenOffer::OpenFile;
    avi.Make = [](const ExportJob& job) {
        return std::make_unique<AviVideoWriter>(AviFrameRate(job.Window.FrameRateText, job.State.FrameRate),
                                                job.WorkFolder, job.NewSoundTicked, job.RecordedSound);
    };
    formats.push_back(avi);

    ExportFormat swf;
    swf.RadioName = QStringLiteral("单选框_SWF");
    swf.Caption = QStringLiteral("SWF格式");
    swf.LayoutSlot = 1;
    swf.OffersSound = true;
    swf.Offer = OpenOffer::OpenFile;
    swf.Make = [](const ExportJob& job) {
        return std::make_unique<SwfMovieWriter>(SwfMovieRate(job.Window.FrameRateText, job.State.FrameRate),
                                                job.WorkFolder, job.NewSoundTicked, job.RecordedSound);
    };
    formats.push_back(swf);

    ExportFormat exe;
    exe.RadioName = QStringLiteral("单选框_exe");
    exe.Caption = QStringLiteral("EXE格式");
    exe.LayoutSlot = 3;
    // The program writer is built from the draft text (DraftWriter of state and window), so no
    // frame cache is rendered for it.
    exe.UsesFrames = false;
    exe.OffersSound = true;
    exe.Offer = OpenOffer::RunProgram;
    exe.Make = [](const ExportJob& job) {
        return std::make_unique<PlayerProgramWriter>(DraftWriter(job.State, job.Window), job.NewSoundTicked,
                                                     job.RecordedSound);
    };
    formats.push_back(exe);

    ExportFormat editor;
    editor.RadioName = QStringLiteral("单选框_至PS");
    editor.Caption = QStringLiteral("转移至PS");
    editor.LayoutSlot = 5;
    // The explicit return type lets the null branch and the EditorTransferWriter branch share one
    // type; a job without an editor host yields no writer.
    editor.Make = [](const ExportJob& job) -> std::unique_ptr<ExportWriter> {
        if (job.Editor == nullptr) {
            return nullptr;
        }
        return std::make_unique<EditorTransferWriter>(job.Ui, *job.Editor);
    };
    formats.push_back(editor);

    ExportFormat files;
    files.RadioName = QStringLiteral("单选框_文件");
    files.Caption = QStringLiteral("保存至文件");
    files.LayoutSlot = 4;
    files.Make = [](const ExportJob&) {
        return std::make_unique<PictureFilesWriter>();
    };
    formats.push_back(files);

    ExportFormat group;
    group.RadioName = QStringLiteral("单选框_图片组");
    group.Caption = QStringLiteral("生成图片组");
    group.LayoutSlot = 6;
    group.Make = [](const ExportJob&) {
        return std::make_unique<PictureGroupWriter>();
    };
    formats.push_back(group);

    return formats;
}

} // namespace

const std::vector<ExportFormat>& ExportFormats() {
    // Initialised once, on the first call, and thread-safe under C++11 rules for local statics;
    // the reference and any pointer into it stay valid until the program ends.
    static const std::vector<ExportFormat> formats = MakeFormats();
    return formats;
}

const ExportFormat* FindExportFormat(const QString& radioName) {
    for (const ExportFormat& format : ExportFormats()) {
        // Exact QString comparison; the first entry with that name is returned.
        if (format.RadioName == radioName) {
            return &format;
        }
    }
    return nullptr;
}
