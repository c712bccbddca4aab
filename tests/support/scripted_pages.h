#pragma once

#include "api/api.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/page_result.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QVariant>

/// Stands in for the pages and dialogs a screen state opens: records each request, and answers it on
/// the next turn of the event loop with `pageResult` / `dialogAnswer`. A page answering "saved" drops the
/// response caches first, as the page's own write would.
class ScriptedPages : public QObject
{
public:
    QList<QPair<QString, QVariantMap>> pushes;
    /// Each dialog's properties, with its type name under "dialog".
    QList<QVariantMap> dialogs;
    QVariant pageResult;
    QVariant dialogAnswer;

    /// Starts answering; call once per test program.
    void install()
    {
        connect(Navigator::instance(), &Navigator::pushRequested, this,
                [this](int request, const QString &name, const QVariantMap &properties) {
                    pushes.append({name, properties});
                    QTimer::singleShot(0, this, [this, request] {
                        if (PageResult::from(pageResult).saved) {
                            Api::invalidateAllDataCaches();
                        }
                        Navigator::instance()->pageLeft(request, pageResult);
                    });
                });
        connect(Dialogs::instance(), &Dialogs::openRequested, this,
                [this](int request, const QString &dialog, const QVariantMap &properties) {
                    QVariantMap record = properties;
                    record.insert(QStringLiteral("dialog"), dialog);
                    dialogs.append(record);
                    QTimer::singleShot(0, this,
                                       [this, request] { Dialogs::instance()->dialogClosed(request, dialogAnswer); });
                });
    }

    /// Forgets what was opened and answers with no result again.
    void clear()
    {
        pushes.clear();
        dialogs.clear();
        pageResult = QVariant();
        dialogAnswer = QVariant();
    }
};
