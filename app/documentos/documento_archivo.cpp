/*
 * A table ties each document to its command-line name and its file-name word, and the small
 * lookups read it in both directions. escribir does the work: it opens a save file, lets the PDF
 * or CSV code fill it, and commits it last. A failure there is put into words by motivo or a fixed
 * reason and wrapped by noSePudoEscribir, so the caller gets one finished message.
 */
#include "documento_archivo.h"

#include "documento_rules.h"
#include "documentos_csv.h"
#include "documentos_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace DocumentoArchivo {

namespace {

struct Definicion
{
    Documento documento;
    const char *nombre;
    /// The first word of the proposed file name.
    const char *archivo;
};

// The order here is the order nombres returns, and the names have to be unique, since desdeNombre
// takes the first match. File-name words may repeat: both results documents use the same one and
// differ by extension.
constexpr Definicion definiciones[] = {
    {Documento::Etiquetas, "etiquetas", "etiquetas"},
    {Documento::Planillas, "planillas", "planillas"},
    {Documento::Resultados, "resultados", "resultados"},
    {Documento::ResultadosCsv, "resultados-csv", "resultados"},
    {Documento::InscripcionesCsv, "inscripciones-csv", "inscripciones"},
    {Documento::PremiosCsv, "premios-csv", "premios"},
};

const Definicion &definicion(Documento documento)
{
    for (const Definicion &d : definiciones) {
        if (d.documento == documento) {
            return d;
        }
    }
    // Only a value without a table line gets here; a new document therefore needs a line above, or
    // it takes the names of the first one.
    return definiciones[0];
}

QString noSePudoEscribir(const QString &path, const QString &why)
{
    // Both texts go in with one call, so a "%2" inside the path is left as it is.
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, why);
}

/// The reason of a failed write, in Spanish (Qt's own texts are English).
QString motivo(const QSaveFile &file)
{
    const QFileInfo info(file.fileName());
    // The folder is tested first, so a missing one is named whatever error code the file reports.
    if (!info.absoluteDir().exists()) {
        return QStringLiteral("la carpeta no existe.");
    }
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("no hay permiso para escribir en esa carpeta.");
    case QFileDevice::ResourceError:
    case QFileDevice::WriteError:
        return QStringLiteral("el disco está lleno o no responde.");
    default:
        return QFileInfo(info.absolutePath()).isWritable() ? QStringLiteral("el sistema lo rechazó.")
                                                            : QStringLiteral("no hay permiso para escribir en esa carpeta.");
    }
}

} // namespace

QStringList nombres()
{
    QStringList result;
    for (const Definicion &d : definiciones) {
        result.append(QString::fromLatin1(d.nombre));
    }
    return result;
}

std::optional<Documento> desdeNombre(const QString &nombre)
{
    for (const Definicion &d : definiciones) {
        if (nombre == QLatin1String(d.nombre)) {
            return d.documento;
        }
    }
    return std::nullopt;
}

QString nombre(Documento documento)
{
    return QString::fromLatin1(definicion(documento).nombre);
}

bool esPdf(Documento documento)
{
    return documento == Documento::Etiquetas || documento == Documento::Planillas || documento == Documento::Resultados;
}

bool soloUnEvento(Documento documento)
{
    return esPdf(documento);
}

QString nombrePropuesto(Documento documento, const EventoDocumento &evento)
{
    return DocumentoRules::nombreArchivo(QString::fromLatin1(definicion(documento).archivo), evento,
                                         esPdf(documento) ? QStringLiteral("pdf") : QStringLiteral("csv"));
}

std::optional<QString> escribir(Documento documento, const QString &path, const QList<EventoDocumento> &eventos,
                                const QList<Inscripcion> &inscripciones, const Opciones &opciones)
{
    if (QFileInfo(path).isDir()) {
        return noSePudoEscribir(path, QStringLiteral("es una carpeta."));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return noSePudoEscribir(path, motivo(file));
    }
    // value(0) gives a default event for an empty list, where indexing would be invalid. The PDFs
    // use only this first event; the CSVs get the whole list.
    const EventoDocumento evento = eventos.value(0);
    bool ok = true;
    switch (documento) {
    case Documento::Etiquetas:
        ok = DocumentosPdf::etiquetas(&file, evento, inscripciones, opciones.etiquetasPorHoja);
        break;
    case Documento::Planillas:
        ok = DocumentosPdf::planillas(&file, evento, inscripciones, opciones.generoPorPagina);
        break;
    case Documento::Resultados:
        ok = DocumentosPdf::resultados(&file, evento, inscripciones);
        break;
    case Documento::ResultadosCsv:
        ok = file.write(DocumentosCsv::resultados(eventos, inscripciones)) >= 0;
        break;
    case Documento::InscripcionesCsv:
        ok = file.write(DocumentosCsv::inscripciones(eventos, inscripciones)) >= 0;
        break;
    case Documento::PremiosCsv:
        ok = file.write(DocumentosCsv::premios(eventos, inscripciones)) >= 0;
        break;
    }
    if (!ok) {
        // The reason is read before cancelWriting, which sets a write error of its own and would
        // make motivo report a full disk.
        const QString why = motivo(file);
        file.cancelWriting();
        return noSePudoEscribir(path, why);
    }
    // Data still buffered is flushed here, so a full disk may show only now.
    if (!file.commit()) {
        return noSePudoEscribir(path, motivo(file));
    }
    return std::nullopt;
}

} // namespace DocumentoArchivo
