#pragma once

#include "documento_archivo.h"
#include "estadisticas.h"
#include "lectura_inscripciones.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of the "Documentos" page: of one exhibition (its tags, judging sheets, results,
/// spreadsheets and statistics) or of a whole year (its spreadsheets and statistics). It reads every
/// entry's full record once (LecturaInscripciones); documents are written and statistics computed on a
/// worker thread.
class DocumentosScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The exhibition, or 0 on a year's page.
    Q_PROPERTY(int eventoId READ eventoId WRITE setEventoId NOTIFY datosChanged)
    /// The year, or 0 on an exhibition's page.
    Q_PROPERTY(int anio READ anio WRITE setAnio NOTIFY datosChanged)
    Q_PROPERTY(LecturaInscripciones *lectura READ lectura CONSTANT)
    Q_PROPERTY(QString titulo READ titulo NOTIFY datosChanged)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY datosChanged)
    /// The documents of this page: {clave, titulo, descripcion, formato}.
    Q_PROPERTY(QVariantList documentos READ documentos NOTIFY datosChanged)
    Q_PROPERTY(int etiquetasPorHoja READ etiquetasPorHoja WRITE setEtiquetasPorHoja NOTIFY opcionesChanged)
    Q_PROPERTY(bool generoPorPagina READ generoPorPagina WRITE setGeneroPorPagina NOTIFY opcionesChanged)
    /// A document is being written.
    Q_PROPERTY(bool escribiendo READ escribiendo NOTIFY escrituraChanged)
    /// The last document written, as a file path (empty until one is).
    Q_PROPERTY(QString archivoGuardado READ archivoGuardado NOTIFY escrituraChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY escrituraChanged)
    Q_PROPERTY(bool mensajeEsError READ mensajeEsError NOTIFY escrituraChanged)
    Q_PROPERTY(bool estadisticasListas READ estadisticasListas NOTIFY estadisticasChanged)
    Q_PROPERTY(int totalInscripciones READ totalInscripciones NOTIFY estadisticasChanged)
    Q_PROPERTY(QVariantList generos READ generos NOTIFY estadisticasChanged)
    Q_PROPERTY(QVariantList premios READ premios NOTIFY estadisticasChanged)
    Q_PROPERTY(QVariantList puntajes READ puntajes NOTIFY estadisticasChanged)
    Q_PROPERTY(int puntajesFueraDeRango READ puntajesFueraDeRango NOTIFY estadisticasChanged)
    Q_PROPERTY(QVariantList medidas READ medidas NOTIFY estadisticasChanged)

public:
    explicit DocumentosScreenState(QObject *parent = nullptr);

    [[nodiscard]] int eventoId() const { return m_eventoId; }
    void setEventoId(int id);
    [[nodiscard]] int anio() const { return m_anio; }
    void setAnio(int anio);
    [[nodiscard]] LecturaInscripciones *lectura() { return &m_lectura; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString subtitulo() const;
    [[nodiscard]] QVariantList documentos() const;
    [[nodiscard]] int etiquetasPorHoja() const { return m_opciones.etiquetasPorHoja; }
    void setEtiquetasPorHoja(int porHoja);
    [[nodiscard]] bool generoPorPagina() const { return m_opciones.generoPorPagina; }
    void setGeneroPorPagina(bool porPagina);
    [[nodiscard]] bool escribiendo() const { return m_escribiendo; }
    [[nodiscard]] QString archivoGuardado() const { return m_archivoGuardado; }
    [[nodiscard]] QString mensaje() const { return m_mensaje; }
    [[nodiscard]] bool mensajeEsError() const { return m_mensajeEsError; }
    [[nodiscard]] bool estadisticasListas() const { return m_estadisticas.has_value(); }
    [[nodiscard]] int totalInscripciones() const;
    [[nodiscard]] QVariantList generos() const;
    [[nodiscard]] QVariantList premios() const;
    [[nodiscard]] QVariantList puntajes() const;
    [[nodiscard]] int puntajesFueraDeRango() const;
    [[nodiscard]] QVariantList medidas() const;

    /// Starts reading (the first call only; later ones do nothing).
    Q_INVOKABLE void cargar();
    /// The file name proposed for a document of this page.
    Q_INVOKABLE QString nombrePropuesto(const QString &clave) const;
    /// The folder proposed for saving: the user's documents folder.
    Q_INVOKABLE QUrl carpetaPropuesta() const;
    /// Writes a document to the chosen file (a local file URL), off the user-interface thread.
    Q_INVOKABLE void guardar(const QString &clave, const QUrl &destino);
    /// Opens the last document written with the desktop's program for it.
    Q_INVOKABLE void abrirArchivo() const;
    Q_INVOKABLE void descartarMensaje();

    /// Completes once the document started by the last `guardar` is written (or failed).
    QCoro::Task<> escrituraTerminada();

Q_SIGNALS:
    void datosChanged();
    void opcionesChanged();
    void escrituraChanged();
    void estadisticasChanged();

private:
    QCoro::Task<> escribir(DocumentoArchivo::Documento documento, QString path);
    QCoro::Task<> calcularEstadisticas();
    void setMensaje(const QString &mensaje, bool error);

    int m_eventoId = 0;
    int m_anio = 0;
    bool m_cargado = false;
    LecturaInscripciones m_lectura;
    DocumentoArchivo::Opciones m_opciones;
    bool m_escribiendo = false;
    QString m_archivoGuardado;
    QString m_mensaje;
    bool m_mensajeEsError = false;
    std::optional<Estadisticas::Resumen> m_estadisticas;
};
