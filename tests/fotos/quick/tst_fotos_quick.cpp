// Qt Quick tests of the shared photo grid against the scripted backend. The suite runs with
// QT_SCALE_FACTOR=2 (set by CTest), so that the grid's decode width shows which device pixel ratio it
// used. Besides `backend`, the QML side has `desktop`: files made in a test folder and dropped the way
// a file manager drops them.

#include "support/quick_test_setup.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

/// What the desktop around the application does in these tests.
class Desktop : public QObject
{
    Q_OBJECT

public:
    /// A small JPEG named `name` in the test's folder; its file address.
    Q_INVOKABLE QUrl makePhoto(const QString &name)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        const QString path = m_files.filePath(name);
        return image.save(path, "JPEG") ? QUrl::fromLocalFile(path) : QUrl();
    }

    /// What a file manager does: drags `urls` over the centre of `target` and drops them there. True
    /// when the drop was taken.
    Q_INVOKABLE bool dropFiles(QQuickItem *target, const QList<QUrl> &urls)
    {
        QQuickWindow *window = target ? target->window() : nullptr;
        if (!window) {
            return false;
        }
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

private:
    QTemporaryDir m_files;
};

class FotosSetup : public QuickTestSetup
{
protected:
    void prepareEngine(QQmlEngine &engine) override
    {
        engine.rootContext()->setContextProperty(QStringLiteral("desktop"), &m_desktop);
    }

private:
    Desktop m_desktop;
};

ZEFA_QUICK_TEST_MAIN(tst_fotos_quick, FotosSetup)
#include "tst_fotos_quick.moc"
