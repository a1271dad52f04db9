#pragma once
// Draft files (".dcg"): the draft text in a packed block. Saving writes the whole file anew
// through a temporary file; opening reads and checks the whole file before the open document is
// replaced, so a file that cannot be used leaves the document as it was.

#include "document/designer_state.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_file_reading.h" // the reading this side applies; never the other way
#include "document/draft/draft_writer.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/dialog_services.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The main window's side of the draft commands.
class DraftWindow {
public:
    virtual ~DraftWindow() = default;
    // The panel sizes and the frame-rate text the writer stores.
    virtual DraftWindowValues WindowValues() const = 0;
    // Shows an opened draft's header: the sizes of 外形框_图形 and 画板_绘, fields 7 and 8 as
    // the texts of 画板宽框 and 画板高框, the colour of 颜色器_背景色 and, when the header has
    // one, the text of 组合框_帧率.
    virtual void ApplyDraftHeader(const DraftHeader& header) = 0;
    // The stage is laid out again after a draft was opened (LayoutStageWindow).
    virtual void LayOutStage() = 0;
};

enum class DraftFileOutcome {
    Cancelled,  // the dialog was cancelled; nothing changed
    Saved,      // "保存成功！"
    SaveFailed, // "保存失败！"; the old file is intact
    Opened,     // the document was replaced
    OpenFailed, // reported; the document is as it was
};

// The file-dialog filter and default extension of both commands.
inline constexpr const char* kDraftFilter = "草稿文件(*.dcg)|*.dcg";
inline constexpr const char* kDraftExtension = "dcg";

// "保存草稿(&C)": asks for a file, remembers its folder, writes the document into it. With
// `progress` the text is written and packed aside, the document held still while its text is
// written (DocumentHold); `progress` hears of the work and may cancel it (Cancelled, the file
// untouched, the document as it was). `textTaken` is called on this thread once the text has
// been written, with the fingerprint of the content it holds (DocumentFingerprintHeader,
// DocumentFingerprintElements), taken as it was written: a caller notes which state of the
// document the file holds (a change after it is not in the file).
DraftFileOutcome SaveDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                           const platform::WorkProgress& progress = {},
                           const std::function<void(std::uint64_t fingerprint)>& textTaken = {});

// "打开草稿(&D)": asks for a file, remembers its folder, reads it and replaces the document.
// `progress` hears of the reading and may cancel it (Cancelled, the document untouched).
DraftFileOutcome OpenDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                           const platform::WorkProgress& progress = {});

// The packed draft file of the document (what SaveDraft writes); empty only when the text is too
// large for a packed block.
std::string PackDraftFile(const DesignerState& state, const DraftWindowValues& window);

// Replaces the document with a draft that was read without a problem: clears it, takes the
// header (stage settings, background picture, exactly FrameCount used frames), gives every
// element its slot (element numbers as in the draft), drawing objects and layer, keeps released
// slots released (in FreeSlots, in no layer, not in the undo list), restores the current frame,
// redraws the timeline and has the stage laid out. `window` may be null.
// A document whose pictures were decoded aside (DecodeDraftPictures, as ReadDraftFileAt does) has
// them moved into place; one read and applied at once has them decoded here first.
// Returns the pictures left out, the background's first and then element by element: those the
// reader refused and those that did not decode. Their elements (or the background) open without
// a picture, and keep the picture bytes, so that saving writes them back unchanged.
std::vector<RefusedPicture> ApplyDraftDocument(DesignerState& state, DraftDocument document,
                                               DraftWindow* window);

// The folder of a chosen file: the text before its last "/" ("/" itself for a file in the root,
// empty for a bare name).
QString FolderOfPath(const QString& path);

// Builds the drawing objects of an element read from a draft; `currentFrame` chooses the state
// whose colours a shape's pen and brush and whose opacity a picture's attributes take (its first
// state when the frame is not shown). Pictures and segments get their attributes with the colour
// key; an arrow gets the plain brush for its head whatever its brush type.
void BuildDraftElementObjects(ElementRecord& record, int currentFrame);
// The same for every live element of `records`, the pictures decoded side by side on the
// machine's cores (DecodeElementPictures) from `measures`, as the draft reader measured them
// (element i being records[i - 1]), without being measured again.
void BuildDraftObjectsOfElements(std::span<ElementRecord> records, int currentFrame,
                                 std::span<const DraftPictureMeasure> measures = {});
