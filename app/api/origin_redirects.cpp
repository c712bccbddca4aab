/*
 * Holds each redirect until its target has been compared with the address the reply had at the
 * start. The request must be prepared before it is sent; the reply's handler then allows or aborts
 * each redirect.
 */
#include "origin_redirects.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace OriginRedirects {

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A written port wins, so https with no port and https with 443 both give 443. Other schemes
    // without a port give -1.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

bool sameOrigin(const QUrl &from, const QUrl &to)
{
    return from.isValid() && to.isValid() && !from.host().isEmpty() &&
           from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0 &&
           from.host().compare(to.host(), Qt::CaseInsensitive) == 0 && effectivePort(from) == effectivePort(to);
}

void askBeforeFollowing(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

void keepToOrigin(QNetworkReply *reply, const QObject *context, std::function<void()> refused)
{
    // Copied now, so later hops are compared with this address, not with the previous hop.
    const QUrl origin = reply->url();
    QObject::connect(reply, &QNetworkReply::redirected, context,
                     [reply, origin, refused = std::move(refused)](const QUrl &target) {
                         if (sameOrigin(origin, origin.resolved(target))) {
                             Q_EMIT reply->redirectAllowed();
                             return;
                         }
                         if (refused) {
                             refused();
                         }
                         // Comes after the callback, which can thus note the reason before the
                         // abort finishes the reply.
                         reply->abort();
                     });
}

} // namespace OriginRedirects
