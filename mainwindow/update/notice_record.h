#pragma once
// The user's own record of the private folders already reported to the user, one line each, in
// the user's cache folder. It is believed only when it is the user's own regular file, no link,
// that no one else may change, in a folder that is the user's own and closed to others, and
// within kMaxNoticeRecordBytes: a record planted by someone else would silence a notice, a FIFO
// would stop every start, a link would have the start write where it points. A record not
// trusted is taken as empty and never written (the user may be told again, never silenced). A
// line is added by appending; a record grown past its limit is started afresh.

#include "mainwindow/update/update_staging.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// Far more than the lines of every report a user ever gets (one line is about a hundred bytes).
inline constexpr size_t kMaxNoticeRecordBytes = 256 * 1024;

class NoticeRecord {
public:
    // The record at `path`; an empty path: none, every start reports again. Nothing is read
    // until a line is asked about.
    explicit NoticeRecord(QString path) : path_(std::move(path)) {}

    // Whether `line` (without its line break) is in the record.
    bool Has(const QByteArray& line);
    // Adds `line` (without its line break), when the record may be written.
    void Add(const QByteArray& line);

private:
    enum class State {
        Unread,
        Usable,    // believed (or not there yet): lines are appended
        Afresh,    // the user's own, past its limit: not believed; a new one replaces it
        Untrusted, // neither believed nor written
    };

    void Load();
    // Opens the record's folder, making it (0700) when it is not there yet; false when there is
    // none that may hold the record.
    bool OpenFolder(bool make);
    void Refuse(const QString& what, const std::string& reason);
    QByteArray Name() const;

    QString path_;
    State state_ = State::Unread;
    update_files::UniqueFd folder_;
    QSet<QByteArray> lines_;
    size_t bytes_ = 0; // the record's size as read
};
