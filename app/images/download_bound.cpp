/*
 * Watches a reply through two signals, since either the progress figures or the unread bytes may
 * pass the limit first.
 */
#include "download_bound.h"

#include <QNetworkReply>

namespace DownloadBound {

void keepUnder(QNetworkReply *reply, qint64 limit, std::function<void()> refused)
{
    const auto refuse = [reply, refused = std::move(refused)] {
        if (refused) {
            refused();
        }
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [limit, refuse](qint64 received, qint64 total) {
        // An unknown total is reported as -1, so then only the received count can trigger this.
        if (received > limit || total > limit) {
            refuse();
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, limit, refuse] {
        if (reply->bytesAvailable() > limit) {
            refuse();
        }
    });
}

} // namespace DownloadBound
