/*
 * Leaves a network manager without cookies: every override answers with an empty list or refuses
 * what it is offered, so nothing reaches the base class's storage.
 */
#include "no_cookie_jar.h"

#include <QNetworkAccessManager>

void NoCookieJar::installOn(QNetworkAccessManager &manager)
{
    manager.setCookieJar(new NoCookieJar(&manager));
}

QList<QNetworkCookie> NoCookieJar::cookiesForUrl(const QUrl & /*url*/) const
{
    return {};
}

bool NoCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> & /*cookieList*/, const QUrl & /*url*/)
{
    return false;
}

bool NoCookieJar::insertCookie(const QNetworkCookie & /*cookie*/)
{
    return false;
}

bool NoCookieJar::updateCookie(const QNetworkCookie & /*cookie*/)
{
    return false;
}
