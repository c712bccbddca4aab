/*
 * Passes sheet requests to the view by signal and suspends the caller until the view reports the
 * same request number back, with one shared instance behind both C++ and QML.
 */
#include "bottom_sheet.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

BottomSheet::BottomSheet(QObject *parent) : QObject(parent) {}

BottomSheet *BottomSheet::instance()
{
    static QPointer<BottomSheet> s_instance;
    if (!s_instance) {
        s_instance = new BottomSheet(QCoreApplication::instance());
    }
    return s_instance;
}

BottomSheet *BottomSheet::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    BottomSheet *sheet = instance();
    // Without C++ ownership the QML engine would delete the shared instance when the engine goes.
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    return sheet;
}

QCoro::Task<QVariant> BottomSheet::open(QString content, QVariantMap properties)
{
    return instance()->openSheet(std::move(content), std::move(properties));
}

QCoro::Task<QVariant> BottomSheet::openSheet(QString content, QVariantMap properties)
{
    const int request = m_replies.open();
    Q_EMIT openRequested(request, content, properties);
    co_return co_await m_replies.wait(request);
}

void BottomSheet::sheetClosed(int request, const QVariant &result)
{
    m_replies.finish(request, result);
}
