// Every page, dialog and sheet the application opens by name is a type of the Zefa module, so that no
// button leads nowhere. The names are read from the application's sources: the first argument of each
// call that opens one (a text, or a small function of the same file that returns one).

#include "widgets/zefa_style.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

/// Where a name is opened: "file:line".
struct Opening
{
    QString name;
    QString where;
};

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The text a function of `source` named `function` returns (`QString f() { return "X"; }`).
QString returnedName(const QString &source, const QString &function)
{
    const QRegularExpression definition(QRegularExpression::escape(function) +
                                        QStringLiteral("\\(\\)[^;{]*\\{\\s*return\\s+[^;\"]*\"([A-Z]\\w*)\""));
    return definition.match(source).captured(1);
}

/// Every call in the application that opens a page, dialog or sheet by name; `unresolved` collects the
/// calls whose name this scan cannot read.
QList<Opening> openings(QStringList *unresolved)
{
    static const QRegularExpression call(
        QStringLiteral("(?:Navigator::push|Navigator::pushForResult|Navigator::instance\\(\\)->open|"
                       "Navigator\\.open|Navigator\\.push|Dialogs::open|BottomSheet::open|co_await open)\\s*\\("));
    static const QRegularExpression literal(QStringLiteral("^\\s*(?:\\w+(?:::\\w+)?\\()?\\s*\"([A-Z]\\w*)\""));
    static const QRegularExpression declaration(QStringLiteral("^\\s*(?:const\\s+)?QString\\s*&?\\s*\\w+\\s*[,)]"));
    static const QRegularExpression functionCall(QStringLiteral("^\\s*(\\w+)\\(\\)"));
    QList<Opening> found;
    QDirIterator files(QStringLiteral(ZEFA_APP_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString source = readAll(path);
        for (auto it = call.globalMatch(source); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString rest = source.mid(match.capturedEnd(), 120);
            if (declaration.match(rest).hasMatch()) {
                continue; // the definition of the opening call itself
            }
            const QString where = QDir(QStringLiteral(ZEFA_APP_SOURCE_DIR)).relativeFilePath(path) +
                                  QLatin1Char(':') +
                                  QString::number(source.left(match.capturedStart()).count(QLatin1Char('\n')) + 1);
            QString name = literal.match(rest).captured(1);
            if (name.isEmpty()) {
                const QString function = functionCall.match(rest).captured(1);
                name = function.isEmpty() ? QString() : returnedName(source, function);
            }
            if (name.isEmpty()) {
                unresolved->append(where + QStringLiteral(": ") + rest.section(QLatin1Char('\n'), 0, 0));
            } else {
                found.append({name, where});
            }
        }
    }
    return found;
}

} // namespace

class TestPageNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZefaStyle::apply(); }

    void everyOpenedNameIsATypeOfTheModule()
    {
        QStringList unresolved;
        const QList<Opening> opened = openings(&unresolved);
        // A call this scan cannot read would escape the check: name the page in the call, or in a small
        // function of the same file that returns it.
        QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved.join(QLatin1Char('\n'))));

        QSet<QString> names;
        for (const Opening &opening : opened) {
            names.insert(opening.name);
        }
        // The scan sees the calls it must see (a scan that finds nothing would pass on its own).
        for (const char *expected : {"OrquideaDetailScreen", "OrquideaFormStepperScreen", "EventoFormScreen",
                                     "OrquideaFotoViewerScreen", "SettingsScreen", "ConfirmDialog",
                                     "OrquideaInfoDialog", "PremioDialog"}) {
            QVERIFY2(names.contains(QString::fromLatin1(expected)), expected);
        }

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QStringList missing;
        // The pages the search opens (built with it) are checked as well.
        names.insert(QStringLiteral("EventoDetailScreen"));
        for (const QString &name : std::as_const(names)) {
            QQmlComponent component(&engine);
            component.setData(QStringLiteral("import QtQml\nimport Zefa\nComponent { %1 {} }").arg(name).toUtf8(),
                              QUrl(QStringLiteral("memory:/") + name + QStringLiteral(".qml")));
            // The types a page uses may still be compiling in the background.
            QTRY_VERIFY_WITH_TIMEOUT(component.status() != QQmlComponent::Loading, 20000);
            if (component.status() != QQmlComponent::Ready) {
                QStringList places;
                for (const Opening &opening : opened) {
                    if (opening.name == name) {
                        places.append(opening.where);
                    }
                }
                missing.append(name + QStringLiteral(" (") + places.join(QStringLiteral(", ")) +
                               QStringLiteral("): ") + component.errorString().trimmed());
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPageNames)
#include "tst_page_names.moc"
