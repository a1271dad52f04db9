#pragma once
// The output formats of the export window, in the order the save button tries them: one entry
// per radio button, each knowing how to make its writer. The window walks this list; a format
// is added by adding an entry (the AVI and SWF writers plug in here).

#include "document/designer_state.h"
#include "document/draft/draft_writer.h"
#include "tools/export/editor_transfer.h"
#include "tools/export/export_writer.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What a writer is made from: the document and the window's choices at the click of 保存.
struct ExportJob {
    DesignerState& State;
    platform::UiServices& Ui;
    DraftWindowValues Window;    // the main window's values the draft text holds
    bool NewSoundTicked = false; // 新配音_选框
    QString RecordedSound;       // the last recording's sound file; empty: none
    EditorHost* Editor = nullptr;
    QString WorkFolder; // ExportWorkFolder: the run folder's "lsml", for intermediate files
};

// What the question after a written file offers: nothing, opening the file with the desktop's
// default action, or running the written program.
enum class OpenOffer { None, OpenFile, RunProgram };

struct ExportFormat {
    QString RadioName;        // 单选框_GIF, ...
    QString Caption;          // "GIF格式", ...
    int LayoutSlot = 0;       // place in the group "选择文件格式", 0 first
    bool UsesFrames = true;   // renders the frame cache before the writer runs
    bool MergeRepeats = true; // identical neighbours share one entry (not for video)
    bool GifOptions = false;  // choosing it enables the GIF settings and disables the sound
    bool OffersSound = false; // choosing it enables 新配音_选框
    OpenOffer Offer = OpenOffer::None;
    // Makes the writer; null while the format has no writer in this build (its radio is off).
    std::function<std::unique_ptr<ExportWriter>(const ExportJob&)> Make;
};

// Every format, in the save order: GIF, AVI, SWF, program, picture editor, picture files,
// picture group.
const std::vector<ExportFormat>& ExportFormats();

// The entry of a radio button's name; null for an unknown name.
const ExportFormat* FindExportFormat(const QString& radioName);
