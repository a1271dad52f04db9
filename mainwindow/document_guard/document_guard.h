#pragma once
// Unsaved work. The document counts as changed when what a draft of it would hold differs from
// what it held when it was last opened, saved or started afresh. Comparing the content, rather
// than having every edit mark it, sees every road that changes the document (the commands, the
// panels, the stage and the tool windows) and forgets an edit that was taken back by hand.

#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "platform/ui/dialog_services.h"

#include <cstdint>
#include <functional>
#include <string>

// A hash of the document's draft content: the stage settings, the background picture, the
// frame count, the frame-rate text and every element. What only the view holds (panel and board
// sizes, the canvas origin on the board, the current frame) is left out.
std::uint64_t DocumentFingerprint(const DesignerState& state, const std::string& frameRateText);

// The question asked before a changed document is dropped.
inline constexpr const char* kSaveChangesQuestion = "当前动画已修改，是否保存？";
inline constexpr const char* kSaveChangesTitle = "提示信息";

class DocumentGuard {
public:
    DocumentGuard(const DesignerState& state, const DraftWindow& window);

    // The document as it stands is the one in a file, or a fresh one.
    void MarkSaved();
    // The document as it was when `fingerprint` was taken is the one in a file: a save marks
    // what it wrote, and a change made after its text was taken stays unsaved.
    void MarkSaved(std::uint64_t fingerprint);
    bool HasUnsavedChanges() const;
    // The document's fingerprint now (DocumentFingerprint).
    std::uint64_t Fingerprint() const;

    // Before the document is dropped (closing, opening another draft, clearing it): asks whether
    // to save a changed document. Yes runs `save` (which marks what it wrote), No goes on
    // without saving, Cancel stops. Asks again while the document is still not the saved one.
    // Returns whether the caller may go on; a save that fails or is cancelled keeps everything.
    bool MayDropDocument(platform::UiServices& ui, const std::function<bool()>& save);

private:
    const DesignerState& state_;
    const DraftWindow& window_;
    std::uint64_t saved_ = 0;
};

// The draft commands and 全部删除(&Q) with the question about unsaved changes. A null guard
// runs them as they are.

// 保存草稿(&C); the document as its text was taken for the file is the one in the file.
DraftFileOutcome GuardedSaveDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                  DocumentGuard* guard, const platform::WorkProgress& progress = {});

// The label of the progress window of every save of a draft.
inline constexpr const char* kSavingDraftLabel = "正在保存草稿……";

// 保存草稿(&C) under the progress window, as the menu, the question before the document is
// dropped (the close's among them) and the update run it.
DraftFileOutcome SaveDraftUnderProgress(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                        DocumentGuard* guard);

// 打开草稿(&D), after asking about unsaved changes (Cancelled when the user keeps the document).
DraftFileOutcome GuardedOpenDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                  DocumentGuard* guard, const platform::WorkProgress& progress = {});

// 全部删除(&Q): only while nothing plays, and after asking about unsaved changes. Returns whether
// the document was cleared.
bool GuardedDeleteAllFrames(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                            DocumentGuard* guard, int playState);
