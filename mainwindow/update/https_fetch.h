#pragma once
// One checked HTTPS GET for the update: only https addresses, certificates verified (a test may
// add its own authority, never switch the check off), redirects only to https, the body capped,
// and the answer taken only with status 200 and, where asked, exactly the length the server
// announced. The body is kept in memory, or handed piece by piece to a sink as it arrives (a
// download written straight to its file). The login is only ever given to the update server.

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QNetworkAccessManager;
class QNetworkReply;

struct UpdateNetwork {
    QList<QSslCertificate> ExtraAuthorities; // trusted besides the system's (tests)
    int TimeoutMilliseconds = 10000;         // no data for this long ends the transfer
    QString User;                            // login for a server that asks; empty: none
    QString Password;
    QUrl LoginServer; // the only server (scheme, host, port) the login is sent to; empty: none
};

// Takes each piece of a body as it arrives; false when it cannot keep it (the fetch then ends).
using FetchSink = std::function<bool(std::string_view piece)>;

struct FetchResult {
    bool Ok = false;
    std::string Bytes;     // empty when the body went to a sink
    int Status = 0;        // the HTTP status, 0 when none arrived
    QString Problem;       // for the log when not Ok, with the network layer's own words
    QString Reason;        // the same for the user, in the program's language
    bool TooLarge = false; // refused for going beyond the byte limit
};

class HttpsFetch : public QObject {
    Q_OBJECT
public:
    explicit HttpsFetch(UpdateNetwork network, QObject* parent = nullptr);
    ~HttpsFetch() override;

    // Starts a GET; `finished` follows once. With `requireLength` a body whose length differs
    // from Content-Length, or that has none, is refused; so is one that announces or brings more
    // than `maxBytes`. With a `sink` the body goes there as it arrives and is not kept. A fetch
    // already running is abandoned.
    void Get(const QUrl& url, qint64 maxBytes, bool requireLength, FetchSink sink = {});
    // Ends the running fetch without a `finished`.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

    qint64 Received() const { return received_; }
    qint64 Total() const { return total_; } // -1 while unknown

signals:
    void finished(const FetchResult& result);

private:
    void Finish(FetchResult result);
    void Refuse(const QString& problem, const QString& reason, bool tooLarge);
    bool Ready();
    void Done();

    UpdateNetwork network_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr; // owned by manager_ until it is deleted here
    std::string body_;
    FetchSink sink_;
    qint64 bodyBytes_ = 0;
    qint64 maxBytes_ = 0;
    bool requireLength_ = false;
    bool triedLogin_ = false;
    qint64 received_ = 0;
    qint64 total_ = -1;
};
