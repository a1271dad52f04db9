#pragma once
// The table of routines callable by name with a described argument list. Start-up registers
// 延迟 (wait) and 信息框 (message box).

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <optional>
#include <string>
#include <vector>

// Appends an entry. MaxArgs defaults to minArgs; without argTypes, MaxArgs entries of
// defaultArgType (default 2, text) are described.
void RegisterNamedRoutine(DesignerState& state, const std::string& routineName, NamedRoutineEntry entry,
                          std::optional<int> resultType = std::nullopt,
                          std::optional<int> minArgs = std::nullopt,
                          std::optional<int> maxArgs = std::nullopt,
                          std::optional<std::vector<short>> argTypes = std::nullopt,
                          std::optional<short> defaultArgType = std::nullopt);

// 延迟: waits `milliseconds` while the windows stay responsive.
void DelayRoutineEntry(int milliseconds);

// 信息框: shows `text` (GBK) with `title` ("信息：" when empty) and the box flags; the number of
// the pressed button as decimal text, kept in NamedRoutineResult until the next call.
const std::string& MessageBoxRoutineEntry(DesignerState& state, platform::UiServices& ui,
                                          const std::string& text, int flags, const std::string& title);

// The named-routine module's start step: registers 延迟 and 信息框.
void RegisterStartupRoutines(DesignerState& state, platform::UiServices& ui);
