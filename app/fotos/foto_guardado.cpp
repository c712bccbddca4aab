#include "fotos/foto_guardado.h"

#include "api/api.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

QCoro::Task<QByteArray> original(QUrl foto)
{
    QNetworkReply *reply = Api::network().get(Api::request(foto, Api::HeaderMap()));
    // Only the arrival of the answer is timed: a large photo may take longer to come whole.
    const HttpResponse response = co_await Api::awaitReply(reply, Api::TimeLimit::UntilStatus);
    if (response.status != 200) {
        throw Api::apiError(response);
    }
    co_return response.body;
}

/// Empty on success, else why the file could not be written.
QString write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return {};
}

QCoro::Task<> save(QUrl foto, QString destino)
{
    const QByteArray bytes = co_await original(foto);
    const QString failure = co_await QtConcurrent::run(write, destino, bytes);
    if (!failure.isEmpty()) {
        throw FriendlyException(QString::fromUtf8("No se pudo escribir el archivo: ") + failure);
    }
}

} // namespace

namespace FotoGuardado {

QCoro::Task<> guardar(QUrl foto, QString destino)
{
    return Api::guard(save(std::move(foto), std::move(destino)));
}

QString suggestedName(const QUrl &foto)
{
    const QString name = QFileInfo(foto.path()).fileName();
    return name.isEmpty() ? QStringLiteral("foto.jpg") : name;
}

} // namespace FotoGuardado
