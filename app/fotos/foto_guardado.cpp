#include "fotos/foto_guardado.h"

#include "api/api.h"
#include "images/download_bound.h"
#include "images/image_decoding.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

/// How a download of the original ended, besides its answer.
struct Descarga
{
    bool tooLarge = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

QCoro::Task<QByteArray> original(QUrl foto)
{
    QNetworkRequest request = Api::request(foto, Api::HeaderMap());
    // Only the arrival of the answer is timed as a whole: a large photo may take longer to come, so
    // the body is given up only when nothing arrives for as long.
    request.setTransferTimeout(int(Api::config().timeout.count()));
    QNetworkReply *reply = Api::network().get(request);
    // The same size bound as the viewer's and the thumbnails' downloads (redirects are kept to the
    // photo's own server by Api).
    const auto descarga = std::make_shared<Descarga>();
    DownloadBound::keepUnder(reply, ImageDecoding::maxDownloadBytes, [descarga] { descarga->tooLarge = true; });
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply,
                     [descarga](QNetworkReply::NetworkError error) { descarga->error = error; });
    const HttpResponse response = co_await Api::awaitReply(reply, Api::TimeLimit::UntilStatus);
    if (descarga->tooLarge) {
        throw FriendlyException(QString::fromUtf8("La foto supera el máximo de %1 MB y no se guardó.")
                                    .arg(ImageDecoding::maxDownloadBytes / (1024 * 1024)));
    }
    if (response.status != 200) {
        throw Api::apiError(response);
    }
    // A status came, then the body broke off: what arrived is not the photo.
    if (descarga->error != QNetworkReply::NoError) {
        throw FriendlyException(QString::fromUtf8("La foto no llegó completa. Intenta nuevamente."));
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
