#pragma once
// Why a download failed, in the words the update's messages use. The network layer's own texts
// are English and name its internals; the user reads these instead, and the log keeps the others.

#include <QNetworkReply>
#include <QString>
#include <QStringList>

// The reason for a transfer that ended with `error`; `httpStatus` is 0 when no status arrived.
QString FetchErrorReason(QNetworkReply::NetworkError error, int httpStatus);

// The reason for a transfer that ended without an error but with another status than 200.
QString HttpStatusReason(int httpStatus);

// A size, and two sizes a message compares, as every message of the program words them.
QString UpdateSizeText(qint64 bytes);
QStringList UpdateSizesText(qint64 first, qint64 second);
