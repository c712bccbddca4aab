#pragma once

#include <QUrl>

#include <functional>

class QNetworkReply;
class QNetworkRequest;
class QObject;

/// Redirects kept to the server that was asked. An answer is the society's only when it comes from the
/// scheme, host and port the request went to; a redirect anywhere else is refused before anything (the
/// session token included) is sent there.
namespace OriginRedirects {

/// Same scheme, host and port; a port not written counts as the scheme's default.
[[nodiscard]] bool sameOrigin(const QUrl &from, const QUrl &to);

/// Makes `request` wait for a decision on each redirect (see `keepToOrigin`).
void askBeforeFollowing(QNetworkRequest &request);

/// Follows the redirects of `reply` (made from a request prepared by `askBeforeFollowing`) while they
/// stay on the origin of the reply's address at this call; any other one aborts the reply and calls
/// `refused` first. Both end with `context`.
void keepToOrigin(QNetworkReply *reply, const QObject *context, std::function<void()> refused = {});

} // namespace OriginRedirects
