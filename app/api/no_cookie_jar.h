#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>

class QNetworkAccessManager;

/// A cookie jar that keeps nothing and gives nothing: the server's cookies are neither stored nor sent
/// back. The client identifies itself by its token headers only, so a cookie could only track a
/// visitor, or outlive a logout.
class NoCookieJar : public QNetworkCookieJar
{
    Q_OBJECT

public:
    using QNetworkCookieJar::QNetworkCookieJar;

    /// Installs a jar of this kind on `manager`, which owns it.
    static void installOn(QNetworkAccessManager &manager);

    [[nodiscard]] QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
};
