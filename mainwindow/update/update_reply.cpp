/*
 * Checks the update server's reply before any of it is used. ParseUpdateReply decodes the GBK body
 * and splits it into fields. It then accepts the reply only if IsNewerVersion finds a newer
 * version and IsPlainFileName accepts every file name. IsZipName and ProgressPercent are small
 * rules used elsewhere in the update.
 */
#include "mainwindow/update/update_reply.h"

#include "platform/text/gbk.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kMaxFileNameLength = 100;
constexpr qsizetype kMaxVersionParts = 8;

// The parts of a dotted version, or nothing when it is no row of numbers.
bool VersionParts(const QString& text, std::vector<qulonglong>& parts) {
    // Trimming happens once for the whole text, so a space inside a part (for example "1. 2")
    // makes that part fail the digit check.
    const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
    if (pieces.size() > kMaxVersionParts) {
        return false;
    }
    parts.clear();
    for (const QString& piece : pieces) {
        // At most nine digits, so toULongLong cannot overflow; an empty part from "1..2" or a
        // trailing dot is refused.
        if (piece.isEmpty() || piece.size() > 9) {
            return false;
        }
        for (QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
        }
        parts.push_back(piece.toULongLong());
    }
    return true;
}

} // namespace

bool IsPlainFileName(const QString& name) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // The leading-dot and ".." checks come on top of the pattern, which alone would still let "."
    // and ".." through.
    return !name.isEmpty() && name.size() <= kMaxFileNameLength && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QStringLiteral("..")) && allowed.match(name).hasMatch();
}

bool IsNewerVersion(const QString& candidate, const QString& own) {
    std::vector<qulonglong> a;
    std::vector<qulonglong> b;
    if (!VersionParts(candidate, a) || !VersionParts(own, b)) {
        return false;
    }
    // Both are padded with zeros to the same length, so "2" and "2.0" compare equal and give
    // false; "1.10" against "1.9" is [1,10] after [1,9], which gives true.
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

bool IsZipName(const QString& name) {
    return name.right(3).toUpper() == QStringLiteral("ZIP");
}

int ProgressPercent(qint64 received, qint64 total) {
    if (total <= 0) {
        return -1;
    }
    // Clamping keeps the result between 0 and 100. Adding 0.5 rounds to the nearest whole number:
    // 1 of 3 bytes is 33.33, which gives 33; 2 of 3 is 66.67, which gives 67.
    const double share =
        static_cast<double>(std::clamp<qint64>(received, 0, total)) / static_cast<double>(total);
    return static_cast<int>(share * 100.0 + 0.5);
}

UpdateReplyResult ParseUpdateReply(std::string_view body, const QString& ownVersion) {
    UpdateReplyResult result;
    if (body.empty() || static_cast<qsizetype>(body.size()) > kMaxUpdateReplyBytes) {
        return result;
    }
    // Split the text, not the bytes: "|" and "," may be the second byte of a GBK character.
    const QStringList fields = platform::GbkToQString(body).split(QLatin1Char('|'));
    if (fields.size() <= 1) {
        return result;
    }
    UpdateReply& reply = result.Reply;
    reply.LatestVersion = fields[0].trimmed();
    // Extra is kept even when the reply is later turned down as not newer.
    if (fields.size() > 4) {
        reply.Extra = fields[4];
    }
    if (!IsNewerVersion(reply.LatestVersion, ownVersion)) {
        result.Outcome = UpdateReplyOutcome::NotNewer;
        result.Detail = reply.LatestVersion;
        return result;
    }
    // Every name is fetched; the empty piece after a trailing comma is no name.
    for (const QString& piece : fields[1].split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        if (!IsPlainFileName(name)) {
            result.Outcome = UpdateReplyOutcome::UnsafeName;
            result.Detail = name;
            // One bad name refuses the whole reply, so names accepted before it are dropped too.
            reply.Files.clear();
            return result;
        }
        reply.Files.push_back(name);
    }
    if (reply.Files.isEmpty()) {
        result.Outcome = UpdateReplyOutcome::NoFiles;
        return result;
    }
    // The flag and the notes are only filled in for a reply that is offered.
    if (fields.size() > 3) {
        reply.Flag = fields[3].trimmed();
    }
    if (fields.size() > 2) {
        reply.ChangeNotes = fields[2];
        reply.ChangeNotes.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    }
    result.Outcome = UpdateReplyOutcome::Offer;
    return result;
}
