#include "mainwindow/document_guard/document_guard.h"

#include "document/draft/draft_writer.h"
#include "mainwindow/timeline_panel.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <string_view>

std::uint64_t DocumentFingerprint(const DesignerState& state, const std::string& frameRateText) {
    // Hashed as it is written: no copy of the document's pictures.
    return DraftTextFingerprint(DocumentFingerprintHeader(state, frameRateText),
                                state.CanvasSettings.BackPictureBytes, state.ElementList,
                                DocumentFingerprintElements(state));
}

DocumentGuard::DocumentGuard(const DesignerState& state, const DraftWindow& window)
    : state_(state), window_(window) {
    MarkSaved();
}

std::uint64_t DocumentGuard::Fingerprint() const {
    return DocumentFingerprint(state_, window_.WindowValues().FrameRateText);
}

void DocumentGuard::MarkSaved() {
    saved_ = Fingerprint();
}

void DocumentGuard::MarkSaved(std::uint64_t fingerprint) {
    saved_ = fingerprint;
}

bool DocumentGuard::HasUnsavedChanges() const {
    return Fingerprint() != saved_;
}

bool DocumentGuard::MayDropDocument(platform::UiServices& ui, const std::function<bool()>& save) {
    // A change made while the save ran is not in its file: it is asked about again.
    while (HasUnsavedChanges()) {
        const int answer = ui.MessageBox(QString::fromUtf8(kSaveChangesQuestion),
                                         platform::MbYesNoCancel | platform::MbIconQuestion,
                                         QString::fromUtf8(kSaveChangesTitle));
        switch (answer) {
        case platform::IdYes:
            if (!save || !save()) {
                return false;
            }
            break;
        case platform::IdNo:
            return true;
        default:
            return false;
        }
    }
    return true;
}

DraftFileOutcome GuardedSaveDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                  DocumentGuard* guard, const platform::WorkProgress& progress) {
    // The progress window and the message run the program's events while the file is written:
    // what is marked saved is the document as its text was taken, not as it stands afterwards.
    std::uint64_t written = 0;
    const DraftFileOutcome outcome =
        ::SaveDraft(state, ui, window, progress, [&](std::uint64_t fingerprint) { written = fingerprint; });
    if (outcome == DraftFileOutcome::Saved && guard != nullptr) {
        guard->MarkSaved(written);
    }
    return outcome;
}

DraftFileOutcome SaveDraftUnderProgress(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                        DocumentGuard* guard) {
    platform::WorkProgressDialog progress(QString::fromUtf8(kSavingDraftLabel));
    return GuardedSaveDraft(state, ui, window, guard, progress.Callback());
}

namespace {

bool MayDrop(DesignerState& state, platform::UiServices& ui, DraftWindow& window, DocumentGuard* guard) {
    return guard == nullptr || guard->MayDropDocument(ui, [&] {
        return SaveDraftUnderProgress(state, ui, window, guard) == DraftFileOutcome::Saved;
    });
}

} // namespace

DraftFileOutcome GuardedOpenDraft(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                                  DocumentGuard* guard, const platform::WorkProgress& progress) {
    if (!MayDrop(state, ui, window, guard)) {
        return DraftFileOutcome::Cancelled;
    }
    const DraftFileOutcome outcome = ::OpenDraft(state, ui, window, progress);
    if (outcome == DraftFileOutcome::Opened && guard != nullptr) {
        guard->MarkSaved();
    }
    return outcome;
}

bool GuardedDeleteAllFrames(DesignerState& state, platform::UiServices& ui, DraftWindow& window,
                            DocumentGuard* guard, int playState) {
    // During playback or a pause the command does nothing, so there is nothing to ask.
    if (playState != 0 || !MayDrop(state, ui, window, guard)) {
        return false;
    }
    ::DeleteAllFrames(state, playState);
    // The cleared document holds no work of its own.
    if (guard != nullptr) {
        guard->MarkSaved();
    }
    return true;
}
