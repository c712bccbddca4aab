/*
 * Tries the candidate folders in order and returns the first that is a directory at this moment as
 * a file URL; the home folder is returned without that check.
 */
#include "carpeta_propuesta.h"

#include <QDir>
#include <QFileInfo>

namespace CarpetaPropuesta {

QUrl para(QStandardPaths::StandardLocation ubicacion, const QString &ultimoArchivo)
{
    const QString ultima = ultimoArchivo.isEmpty() ? QString() : QFileInfo(ultimoArchivo).absolutePath();
    for (const QString &carpeta : {ultima, QStandardPaths::writableLocation(ubicacion)}) {
        if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
            return QUrl::fromLocalFile(carpeta);
        }
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace CarpetaPropuesta
