/*
 * Turns Qt network errors and HTTP statuses into the messages the user reads, and formats byte
 * sizes for those messages through platform::SizeText and SizesText. A network error that implies
 * a status reuses HttpStatusReason's wording, so a failure reads the same whether it arrived as an
 * error code or as a status.
 */
#include "mainwindow/update/fetch_reason.h"

#include "platform/text/size_text.h"

#include <algorithm>

QString HttpStatusReason(int httpStatus) {
    switch (httpStatus) {
    // Both login statuses, server and proxy, share one message.
    case 401:
    case 407:
        return QStringLiteral("服务器要求登录，登录未被接受");
    case 403:
        return QStringLiteral("服务器拒绝访问");
    case 404:
    case 410:
        return QStringLiteral("服务器上没有这个文件");
    default:
        break;
    }
    // Statuses not listed above are split by class, keeping the number: 503 gives the server-error
    // text with "HTTP 503", while 400 gives the refused-request text with "HTTP 400".
    return httpStatus >= 500 ? QStringLiteral("服务器出错（HTTP %1）").arg(httpStatus)
                             : QStringLiteral("服务器拒绝了请求（HTTP %1）").arg(httpStatus);
}

QString FetchErrorReason(QNetworkReply::NetworkError error, int httpStatus) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case E::RemoteHostClosedError:
        return QStringLiteral("服务器中途断开了连接");
    case E::HostNotFoundError:
        return QStringLiteral("找不到更新服务器");
    case E::TimeoutError:
    case E::OperationCanceledError: // a transfer that stalled past its time limit
        return QStringLiteral("连接超时");
    case E::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接，服务器的证书不可信");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return QStringLiteral("网络暂时不可用");
    case E::TooManyRedirectsError:
        return QStringLiteral("服务器转向的次数过多");
    case E::InsecureRedirectError:
        return QStringLiteral("服务器转向了不安全的地址");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::UnknownProxyError:
        return QStringLiteral("无法通过代理服务器连接");
    case E::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求登录，登录未被接受");
    // Content errors are routed through the status wording, so they match the message for the bare
    // status.
    case E::AuthenticationRequiredError:
        return HttpStatusReason(401);
    case E::ContentAccessDenied:
        return HttpStatusReason(403);
    case E::ContentNotFoundError:
    case E::ContentGoneError:
        return HttpStatusReason(404);
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return QStringLiteral("服务器的回应无法识别");
    default:
        break;
    }
    // An unlisted error falls back to the status when one arrived; with status 0 only the generic
    // network message is left.
    return httpStatus > 0 ? HttpStatusReason(httpStatus) : QStringLiteral("网络出错");
}

namespace {

// A negative count (an absent length) is no size; it reads as none.
std::uint64_t Bytes(qint64 bytes) {
    // The -1 that Qt gives for an unknown length becomes 0 before formatting.
    return static_cast<std::uint64_t>(std::max<qint64>(bytes, 0));
}

} // namespace

QString UpdateSizeText(qint64 bytes) {
    return QString::fromStdString(platform::SizeText(Bytes(bytes)));
}

// The two sizes are formatted together by SizesText rather than one by one, and the words are
// returned in the order SizesText gives them.
QStringList UpdateSizesText(qint64 first, qint64 second) {
    QStringList words;
    for (const std::string& w : platform::SizesText({Bytes(first), Bytes(second)}))
        words.push_back(QString::fromStdString(w));
    return words;
}
