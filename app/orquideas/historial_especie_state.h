#pragma once

#include "historial_rules.h"
#include "models/json_list_model.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The history of an entry's species on its page: the other entries of the same genus and species
/// (HistorialRules::claveEspecie), newest exhibition first, each with its exhibition, clone, owner,
/// awards and main measurements, and for the measurement chosen a chart over the years and this
/// entry's value against the median of the others.
///
/// It is built from the public reads through the response cache: the exhibitions, then every
/// exhibition's entry list (newest first), then the full record of each entry found, for its awards;
/// at most `maxEnVuelo` reads at once. Rows are shown as they are found (the awards fill in later). A
/// read that fails does not stop the others: once all have run, `fallo` says the history is incomplete
/// and `reintentar` reads only what failed, keeping the rest.
class HistorialEspecieState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by an entry's page")
    /// The entry has a genus and a species to compare (otherwise nothing is read).
    Q_PROPERTY(bool conEspecie READ conEspecie NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    /// "Leyendo exposiciones 12 de 110" while reading.
    Q_PROPERTY(QString progreso READ progreso NOTIFY changed)
    /// "Primera inscripción de esta especie", or why there is no history; empty otherwise.
    Q_PROPERTY(QString aviso READ aviso NOTIFY changed)
    /// "No se pudo cargar todo el historial." once some read failed; empty otherwise.
    Q_PROPERTY(QString fallo READ fallo NOTIFY changed)
    /// Rows: id, exposicion, fecha, detalle (clone · owner), premios, medidas, accesible (the row read
    /// aloud).
    Q_PROPERTY(JsonListModel *filas READ filas CONSTANT)
    /// The counts and measurements that can be compared, by their headings.
    Q_PROPERTY(QStringList medidas READ medidas CONSTANT)
    /// The one chosen (envergadura at first).
    Q_PROPERTY(int medidaIndice READ medidaIndice WRITE setMedidaIndice NOTIFY resumenChanged)
    /// This entry's value of the chosen measurement against the median of the others.
    Q_PROPERTY(QString comparacion READ comparacion NOTIFY resumenChanged)
    /// The chart: cantidad (its points, drawn by trazoPuntos), anios [{anio, x}], anioDesde, anioHasta,
    /// valorMinimo, valorMaximo, medianaY (-1: none) in the unit square, descripcion (the chart in words).
    Q_PROPERTY(QVariantMap grafico READ grafico NOTIFY resumenChanged)

public:
    /// Reads in flight at the most.
    static constexpr int maxEnVuelo = 4;

    explicit HistorialEspecieState(QObject *parent = nullptr);

    [[nodiscard]] bool conEspecie() const { return !m_clave.isEmpty(); }
    [[nodiscard]] bool cargando() const { return m_cargando; }
    [[nodiscard]] QString progreso() const;
    [[nodiscard]] QString aviso() const;
    [[nodiscard]] QString fallo() const;
    [[nodiscard]] JsonListModel *filas() { return &m_filas; }
    [[nodiscard]] QStringList medidas() const;
    [[nodiscard]] int medidaIndice() const { return m_medidaIndice; }
    void setMedidaIndice(int indice);
    [[nodiscard]] QString comparacion() const { return m_comparacion; }
    [[nodiscard]] QVariantMap grafico() const { return m_grafico; }

    /// The entry whose species is shown. Another species or entry starts afresh (and reads again when
    /// the history had been started); the same one only updates this entry's values.
    void setOrquidea(const QJsonObject &record);
    /// Starts reading, once; nothing when the entry has no species.
    void empezar();
    /// Reads again what failed, keeping what was read.
    Q_INVOKABLE void reintentar();
    /// The chart's points (this entry's, or the others') as an SVG path of circles of `radio`, in a plot
    /// area of `ancho` by `alto` whose top left corner is (`izquierda`, `arriba`), y downwards. Made here
    /// rather than in the view: hundreds of points are a costly script and a costly list to hand over.
    Q_INVOKABLE [[nodiscard]] QString trazoPuntos(bool propios, double izquierda, double arriba, double ancho,
                                                  double alto, double radio) const;
    /// Opens the entry of row `fila` on a page of its own; the history is read again when that page
    /// saved a change.
    Q_INVOKABLE void abrir(int fila);

    /// The limit of reads in flight, lower in tests that script the server's answers in order.
    void setLimiteEnVuelo(int limite) { m_limite = std::clamp(limite, 1, maxEnVuelo); }

Q_SIGNALS:
    void changed();
    void resumenChanged();
    /// Every read has run (some may have failed).
    void terminado();

private:
    struct Tarea
    {
        enum class Tipo { Eventos, Lista, Ficha };
        Tipo tipo = Tipo::Eventos;
        qint64 id = 0;
    };

    void reiniciar();
    void lanzar();
    QCoro::Task<> ejecutar(Tarea tarea, quint64 generacion);
    QCoro::Task<> leerEventos();
    QCoro::Task<> leerLista(qint64 eventoId);
    QCoro::Task<> leerFicha(qint64 orquideaId);
    void terminar();
    void publicarPronto();
    void publicar();
    void publicarResumen();
    [[nodiscard]] QJsonObject filaDe(const HistorialRules::Entrada &entrada) const;
    [[nodiscard]] QString claveMedida() const;
    QCoro::Task<> abrirFlow(QJsonObject record);

    QJsonObject m_propio;
    qint64 m_propioId = -1;
    QString m_clave;
    bool m_empezado = false;
    bool m_cargando = false;
    quint64 m_generacion = 0;
    int m_limite = maxEnVuelo;
    int m_enVuelo = 0;
    QList<Tarea> m_cola;
    QList<Tarea> m_fallidas;
    QHash<qint64, HistorialRules::Exposicion> m_exposiciones;
    int m_listasTotal = 0;
    int m_listasLeidas = 0;
    QHash<qint64, HistorialRules::Entrada> m_entradas;
    QSet<qint64> m_fichasFallidas;
    /// The rows as shown, in order (the model's records), and their entries' ids.
    QList<qint64> m_orden;
    /// Each entry's row as last made, until the entry or the measurement chosen changes.
    QHash<qint64, QJsonObject> m_filasHechas;
    JsonListModel m_filas;
    int m_medidaIndice = 0;
    /// The comparison and the chart wait for new entries, a new measurement or the exhibitions' dates.
    bool m_resumenPendiente = true;
    /// Species keys already worked out, by their spelling (HistorialRules::otrasDeLaEspecie).
    QHash<QString, QString> m_claves;
    QString m_comparacion;
    QVariantMap m_grafico;
    QList<HistorialRules::Grafico::Punto> m_puntos;
    /// Coalesces the rows' updates of answers that arrive together.
    QTimer m_publicacion;
};
