#pragma once

#include <QNetworkReply>
#include <QtGlobal>

namespace platform {

// The URL-loading code (NetworkError::Code) of a failure that Qt reports
// below HTTP; Unknown for one without a code of its own.
int transportCodeOf(QNetworkReply::NetworkError error);

// Bounds what Qt holds of a reply's answer until it is read: past `bytes`,
// Qt's network thread takes nothing more from the connection, so that a peer
// waits for a reader that is busy instead of filling memory. Call it right
// after the reply was made.
void boundReadBuffer(QNetworkReply* reply, qint64 bytes);

} // namespace platform
