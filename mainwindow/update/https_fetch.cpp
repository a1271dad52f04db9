#include "mainwindow/update/https_fetch.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

HttpsFetch::HttpsFetch(UpdateNetwork network, QObject* parent)
    : QObject(parent), network_(std::move(network)), manager_(std::make_unique<QNetworkAccessManager>()) {
    connect(manager_.get(), &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply*, QAuthenticator* authenticator) {
                // One try with the configured login; a refused login ends the fetch.
                if (network_.User.isEmpty() || triedLogin_) {
                    return;
                }
                triedLogin_ = true;
                authenticator->setUser(network_.User);
                authenticator->setPassword(network_.Password);
            });
}

HttpsFetch::~HttpsFetch() {
    Abort();
}

void HttpsFetch::Abort() {
    if (reply_ == nullptr) {
        return;
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpsFetch::Get(const QUrl& url, qint64 maxBytes, bool requireLength) {
    Abort();
    body_.clear();
    received_ = 0;
    total_ = -1;
    maxBytes_ = maxBytes;
    requireLength_ = requireLength;
    triedLogin_ = false;
    if (url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        FetchResult refused;
        refused.Problem = QStringLiteral("not an https address: ") + url.toString();
        // Later, so that the caller sees `finished` after Get returned, as for a real fetch.
        QMetaObject::invokeMethod(
            this, [this, refused] { emit finished(refused); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!network_.ExtraAuthorities.isEmpty()) {
        ssl.addCaCertificates(network_.ExtraAuthorities);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(network_.TimeoutMilliseconds);
    // Unpacked on the way the body would no longer match its announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { Ready(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { Done(); });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        received_ = received;
        total_ = total > 0 ? total : -1;
    });
}

void HttpsFetch::Ready() {
    const QByteArray chunk = reply_->readAll();
    if (static_cast<qint64>(body_.size()) + chunk.size() > maxBytes_) {
        FetchResult refused;
        refused.Problem = QStringLiteral("larger than %1 bytes").arg(maxBytes_);
        Abort();
        Finish(std::move(refused));
        return;
    }
    body_.append(chunk.constData(), static_cast<size_t>(chunk.size()));
}

void HttpsFetch::Done() {
    QNetworkReply* reply = reply_;
    Ready();
    if (reply_ == nullptr) {
        return; // refused as too large
    }
    reply_ = nullptr;
    reply->deleteLater();
    FetchResult result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError) {
        result.Problem = reply->errorString();
    } else if (result.Status != 200) {
        result.Problem = QStringLiteral("HTTP status %1").arg(result.Status);
    } else if (requireLength_ && !length.isValid()) {
        result.Problem = QStringLiteral("no Content-Length");
    } else if (length.isValid() && length.toLongLong() != static_cast<qint64>(body_.size())) {
        result.Problem = QStringLiteral("%1 bytes of %2").arg(body_.size()).arg(length.toLongLong());
    } else {
        result.Ok = true;
        result.Bytes = std::move(body_);
    }
    body_.clear();
    Finish(std::move(result));
}

void HttpsFetch::Finish(FetchResult result) {
    emit finished(result);
}
