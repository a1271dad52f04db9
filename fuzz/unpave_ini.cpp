// Reading an outside unpave.ini and resolving its list: values keep their limits, and a listed
// value is either refused or names entries strictly below the installation folder.
#include "platform/text/gbk.h"
#include "removal/removal_procedure.h"
#include "removal/unpave_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Aborts the process on a broken property, so the fuzzer records the input as a crash in every
// build kind.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Every parsed value, listed or not, must stay within kConfigValueMaxBytes and hold no NUL byte.
void CheckValue(const std::string& value) {
    Check(value.size() <= kConfigValueMaxBytes);
    Check(value.find('\0') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const UnpaveSettings settings = ParseUnpaveSettings(file);
    CheckValue(settings.title);
    CheckValue(settings.installDir);
    CheckValue(settings.menuGroupName);
    CheckValue(settings.linkFileName);
    CheckValue(settings.unreg);
    for (const std::string& value : settings.listed) {
        CheckValue(value);
        // An empty listed value must never survive parsing.
        Check(!value.empty());
        const ListedEntry entry = ResolveListedEntry(
            platform::GbkToQString(value), QStringLiteral("/srv/inst"), QStringLiteral("/data/inst"));
        // Exactly one of the two results is filled: a refusal with no names, or names with an
        // empty refusal; both or neither aborts.
        Check(entry.refusal.isEmpty() != entry.names.isEmpty());
        for (const QString& name : entry.names) {
            // Each resolved name must be a single path component: not empty, not "." or "..", and
            // with no slash or NUL.
            Check(!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."));
            Check(!name.contains(QLatin1Char('/')) && !name.contains(QChar(0)));
        }
    }
    return 0;
}
