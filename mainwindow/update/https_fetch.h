#pragma once
// One checked HTTPS GET for the update: only https addresses, certificates verified (a test may
// add its own authority, never switch the check off), redirects only to https, the body capped,
// and the answer taken only with status 200 and, where asked, exactly the length the server
// announced. The body is kept in memory; the caller decides where it goes.

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

struct UpdateNetwork {
    QList<QSslCertificate> ExtraAuthorities; // trusted besides the system's (tests)
    int TimeoutMilliseconds = 10000;         // no data for this long ends the transfer
    QString User;                            // login for a server that asks; empty: none
    QString Password;
};

struct FetchResult {
    bool Ok = false;
    std::string Bytes;
    int Status = 0;  // the HTTP status, 0 when none arrived
    QString Problem; // for the log and the message when not Ok
};

class HttpsFetch : public QObject {
    Q_OBJECT
public:
    explicit HttpsFetch(UpdateNetwork network, QObject* parent = nullptr);
    ~HttpsFetch() override;

    // Starts a GET; `finished` follows once. With `requireLength` a body whose length differs
    // from Content-Length, or that has none, is refused. A fetch already running is abandoned.
    void Get(const QUrl& url, qint64 maxBytes, bool requireLength);
    // Ends the running fetch without a `finished`.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

    qint64 Received() const { return received_; }
    qint64 Total() const { return total_; } // -1 while unknown

signals:
    void finished(const FetchResult& result);

private:
    void Finish(FetchResult result);
    void Ready();
    void Done();

    UpdateNetwork network_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr; // owned by manager_ until it is deleted here
    std::string body_;
    qint64 maxBytes_ = 0;
    bool requireLength_ = false;
    bool triedLogin_ = false;
    qint64 received_ = 0;
    qint64 total_ = -1;
};
