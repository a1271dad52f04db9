/*
 * Runs one HTTPS GET at a time through its own QNetworkAccessManager, holding the live reply in
 * reply_. Get resets all per-fetch state. It refuses a non-https address at once with a queued
 * finished; otherwise it builds a verified TLS request and wires the reply's signals.
 * metaDataChanged checks the announced length. readyRead goes to Ready, which caps the body and
 * keeps each piece or hands it to the sink. finished goes to Done, which drains the last piece and
 * classifies the outcome. Refuse and Done both end in Finish. Abort detaches the reply first, so a
 * fetch it cuts off never reports.
 */
#include "mainwindow/update/https_fetch.h"

#include "mainwindow/update/fetch_reason.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

bool SameServer(const QUrl& asking, const QUrl& server) {
    return server.isValid() && !server.host().isEmpty() && asking.scheme() == server.scheme() &&
           asking.host() == server.host() && asking.port(443) == server.port(443);
}

// What the network layer holds of a body before it is taken; the rest waits in the socket.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

} // namespace

HttpsFetch::HttpsFetch(UpdateNetwork network, QObject* parent)
    : QObject(parent), network_(std::move(network)), manager_(std::make_unique<QNetworkAccessManager>()) {
    // The slot can leave the authenticator unset, which lets the request fail with an
    // authentication error; triedLogin_ limits the login to one attempt per Get.
    connect(manager_.get(), &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                // One try with the configured login, and only where the update server itself
                // asks (a redirect may have led anywhere); a refused login ends the fetch.
                if (network_.User.isEmpty() || triedLogin_ ||
                    !SameServer(reply->url(), network_.LoginServer)) {
                    return;
                }
                triedLogin_ = true;
                authenticator->setUser(network_.User);
                authenticator->setPassword(network_.Password);
            });
}

HttpsFetch::~HttpsFetch() {
    // Aborts first, so no reply signal reaches this object after it is destroyed.
    Abort();
}

void HttpsFetch::Abort() {
    if (reply_ == nullptr) {
        return;
    }
    // reply_ is cleared first so Running() is already false. disconnect keeps the abort's own
    // finished signal from reaching Done. deleteLater is used because this may run inside one of
    // the reply's signal handlers.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpsFetch::Get(const QUrl& url, qint64 maxBytes, bool requireLength, FetchSink sink) {
    // Any earlier fetch is dropped silently and emits no finished.
    Abort();
    body_.clear();
    sink_ = std::move(sink);
    bodyBytes_ = 0;
    received_ = 0;
    total_ = -1;
    maxBytes_ = maxBytes;
    requireLength_ = requireLength;
    // Reset so each fetch gets its own single login attempt.
    triedLogin_ = false;
    if (url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        FetchResult refused;
        refused.Problem = QStringLiteral("not an https address: ") + url.toString();
        refused.Reason = QStringLiteral("不是 https 地址：%1").arg(url.toString());
        // Later, so that the caller sees `finished` after Get returned, as for a real fetch.
        QMetaObject::invokeMethod(
            this, [this, refused] { emit finished(refused); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // The extra authorities are added to the system set, and peer verification is set explicitly.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!network_.ExtraAuthorities.isEmpty()) {
        ssl.addCaCertificates(network_.ExtraAuthorities);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    // Qt then refuses a redirect from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(network_.TimeoutMilliseconds);
    // Unpacked on the way the body would no longer match its announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = manager_->get(request);
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A body announced too large is refused before any of it arrives.
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // With Content-Length 5000000 and maxBytes_ 1048576, the fetch ends with TooLarge before
        // any body is read. Without the header, only Ready's running count applies.
        if (length.isValid() && length.toLongLong() > maxBytes_) {
            const QStringList words = UpdateSizesText(length.toLongLong(), maxBytes_);
            Refuse(QStringLiteral("announced %1 bytes, more than %2").arg(length.toLongLong()).arg(maxBytes_),
                   QStringLiteral("文件大小 %1，超过 %2").arg(words[0], words[1]), true);
        }
    });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { Ready(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { Done(); });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        received_ = received;
        // Qt reports an unknown total as -1 and it may also report 0; both are stored as -1.
        total_ = total > 0 ? total : -1;
    });
}

bool HttpsFetch::Ready() {
    const QByteArray piece = reply_->readAll();
    // The check runs before counting the piece. With 900 bytes held, a 200-byte piece and a cap of
    // 1000, the fetch is refused; reaching exactly 1000 passes.
    if (bodyBytes_ + piece.size() > maxBytes_) {
        Refuse(QStringLiteral("larger than %1 bytes").arg(maxBytes_),
               QStringLiteral("文件超过 %1").arg(UpdateSizeText(maxBytes_)), true);
        return false;
    }
    bodyBytes_ += piece.size();
    // Without a sink the body is kept; with one, empty pieces are skipped, and a false from the
    // sink ends the fetch with TooLarge false.
    if (!sink_) {
        body_.append(piece.constData(), static_cast<size_t>(piece.size()));
    } else if (!piece.isEmpty() &&
               !sink_(std::string_view(piece.constData(), static_cast<size_t>(piece.size())))) {
        Refuse(QStringLiteral("the download could not be written"), QStringLiteral("无法写入下载的文件"),
               false);
        return false;
    }
    return true;
}

void HttpsFetch::Refuse(const QString& problem, const QString& reason, bool tooLarge) {
    FetchResult refused;
    refused.Problem = problem;
    refused.Reason = reason;
    refused.TooLarge = tooLarge;
    // Abort comes before Finish, so a slot reacting to finished sees Running() false and may call
    // Get again cleanly.
    Abort();
    Finish(std::move(refused));
}

void HttpsFetch::Done() {
    // Kept locally because Ready may refuse, and Abort then nulls reply_.
    QNetworkReply* reply = reply_;
    if (!Ready()) {
        return; // refused, and said so
    }
    reply_ = nullptr;
    // Deletion is deferred, so the attribute and header reads below still work.
    reply->deleteLater();
    FetchResult result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The checks run in order: network error, status, missing length when one is required, then a
    // length mismatch. The mismatch applies whenever the header exists, even without
    // requireLength_; 800 bytes against a Content-Length of 1000 fails.
    if (reply->error() != QNetworkReply::NoError) {
        result.Problem = reply->errorString();
        result.Reason = FetchErrorReason(reply->error(), result.Status);
    } else if (result.Status != 200) {
        result.Problem = QStringLiteral("HTTP status %1").arg(result.Status);
        result.Reason = HttpStatusReason(result.Status);
    } else if (requireLength_ && !length.isValid()) {
        result.Problem = QStringLiteral("no Content-Length");
        result.Reason = QStringLiteral("服务器没有给出文件大小");
    } else if (length.isValid() && length.toLongLong() != bodyBytes_) {
        result.Problem = QStringLiteral("%1 bytes of %2").arg(bodyBytes_).arg(length.toLongLong());
        const QStringList words = UpdateSizesText(bodyBytes_, length.toLongLong());
        result.Reason = QStringLiteral("只收到 %1，应有 %2").arg(words[0], words[1]);
    } else {
        result.Ok = true;
        // With a sink body_ stayed empty, so Bytes is empty too.
        result.Bytes = std::move(body_);
    }
    body_.clear();
    Finish(std::move(result));
}

void HttpsFetch::Finish(FetchResult result) {
    // This emit is the only one outside the early refusal in Get, so each Get that is not aborted
    // reports exactly once.
    emit finished(result);
}
