/*
 * Fills the DesignerState named-routine table. RegisterNamedRoutine turns its optional arguments
 * into a NamedRoutine with defaults filled in. RegisterStartupRoutines adds the two start-up
 * entries as lambdas that unpack the argument list and call the routine functions.
 */
#include "document/program/named_routines.h"

#include "document/helpers.h"
#include "platform/text/gbk.h"

void RegisterNamedRoutine(DesignerState& state, const std::string& routineName, NamedRoutineEntry entry,
                          std::optional<int> resultType, std::optional<int> minArgs,
                          std::optional<int> maxArgs, std::optional<std::vector<short>> argTypes,
                          std::optional<short> defaultArgType) {
    NamedRoutine routine;
    routine.RoutineName = routineName;
    routine.Entry = std::move(entry);
    routine.ResultType = resultType.value_or(0);
    routine.MinArgs = minArgs.value_or(0);
    // Without maxArgs, the routine takes exactly minArgs arguments.
    routine.MaxArgs = maxArgs ? *maxArgs : routine.MinArgs;
    if (routine.MaxArgs > 0 && !argTypes) {
        // For example, the 延迟 registration (MinArgs 1, no maxArgs, no argTypes, default type 1)
        // gives ArgTypes {1}. When argTypes are given, they are stored as they are, whatever
        // MaxArgs is.
        routine.ArgTypes.assign(static_cast<size_t>(routine.MaxArgs), defaultArgType.value_or(2));
    } else if (argTypes) {
        routine.ArgTypes = *argTypes;
    }
    state.NamedRoutineTable.push_back(std::move(routine));
}

void DelayRoutineEntry(int milliseconds) {
    WaitMilliseconds(milliseconds);
}

const std::string& MessageBoxRoutineEntry(DesignerState& state, platform::UiServices& ui,
                                          const std::string& text, int flags, const std::string& title) {
    const QString shownTitle = title.empty() ? QStringLiteral("信息：") : platform::GbkToQString(title);
    const int button = ui.MessageBox(platform::GbkToQString(text), flags, shownTitle);
    // The result lives in state so that the returned reference outlives the call; the next call
    // overwrites it.
    state.NamedRoutineResult = std::to_string(button);
    return state.NamedRoutineResult;
}

void RegisterStartupRoutines(DesignerState& state, platform::UiServices& ui) {
    RegisterNamedRoutine(
        state, platform::Utf8ToGbk("延迟"),
        [](const std::vector<NamedRoutineArgument>& args) {
            DelayRoutineEntry(args.empty() ? 0 : args[0].Integer);
            return std::string();
        },
        0, 1, std::nullopt, std::nullopt, short{1});
    RegisterNamedRoutine(
        state, platform::Utf8ToGbk("信息框"),
        [&state, &ui](const std::vector<NamedRoutineArgument>& args) {
            const std::string text = args.empty() ? std::string() : args[0].Text;
            // Arguments left out fall back to empty text, flags 0 and an empty title, and an empty
            // title is shown as the default one.
            const int flags = args.size() > 1 ? args[1].Integer : 0;
            const std::string title = args.size() > 2 ? args[2].Text : std::string();
            return MessageBoxRoutineEntry(state, ui, text, flags, title);
        },
        2, 1, 3, std::vector<short>{2, 1, 2});
}
