#pragma once

#include "fotos/foto_preparacion.h"

#include <QAbstractListModel>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <vector>

class QNetworkReply;

/// The photos on their way to one orchid entry: one row per file, each prepared off the user-interface
/// thread (`FotoPreparacion`) and uploaded in the order they were added: one is sent while the next is
/// prepared, so two are in work at most and the server stores them in the queue's order.
///
/// One queue per entry for the whole run of the application (`forOrquidea`): it goes on when the page
/// that started it is left, and the entry's grid shows it again when the entry is opened again. A row
/// keeps its Idempotency-Key for every time it is sent, so that a retry after a lost answer is
/// recognised by the server and the photo is stored once.
class FotoUploadQueue : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each entry's upload queue comes from its photo grid state.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY summaryChanged)
    /// The failed rows a retry can help ("Reintentar todos" is offered for them): not the files that are
    /// no image or are damaged.
    Q_PROPERTY(int retryableCount READ retryableCount NOTIFY summaryChanged)
    Q_PROPERTY(int finishedCount READ finishedCount NOTIFY summaryChanged)
    /// Some row waits, is prepared or is being sent.
    Q_PROPERTY(bool busy READ busy NOTIFY summaryChanged)
    /// "3 de 20 fotos subidas", with ", 1 con error" when some failed.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

public:
    enum class Estado { EnEspera, Preparando, Subiendo, Subida, Fallida, Cancelada };
    Q_ENUM(Estado)

    enum Role {
        NameRole = Qt::UserRole + 1,
        EstadoRole,
        /// 0 to 1, from the request's upload progress.
        ProgressRole,
        /// "En espera", "Preparando…", "Subiendo", "Foto subida", "Cancelada", or the failure's message.
        OutcomeRole,
        CanCancelRole,
        CanRetryRole,
    };

    /// Rows in work at once: one being sent, one being prepared or waiting, prepared, for its turn.
    static constexpr int maxActive = 2;

    explicit FotoUploadQueue(qint64 orquideaId, QObject *parent = nullptr);
    ~FotoUploadQueue() override;

    /// The queue of an entry, made on first use and kept for the whole run.
    [[nodiscard]] static FotoUploadQueue *forOrquidea(qint64 orquideaId);

    [[nodiscard]] qint64 orquideaId() const { return m_orquideaId; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] int failedCount() const;
    [[nodiscard]] int retryableCount() const;
    [[nodiscard]] int finishedCount() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] Estado estado(int row) const;
    [[nodiscard]] QString outcome(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Adds local files, and the images inside local folders (with their subfolders, by name); other
    /// addresses are left out. The folders are read off the user-interface thread.
    Q_INVOKABLE void addUrls(const QList<QUrl> &urls);
    QCoro::Task<> addUrlsFlow(QList<QUrl> urls);
    /// Adds an image that is already decoded (the clipboard's), named "Imagen pegada".
    void addImage(const QImage &image);
    /// A waiting, preparing or running row ends as "Cancelada"; what it sent is aborted.
    Q_INVOKABLE void cancel(int row);
    /// A failed or cancelled row waits again, keeping its key and, when it got that far, its prepared
    /// bytes. Not a row whose file is no image or is damaged: sending it again cannot help.
    Q_INVOKABLE void retry(int row);
    /// "Reintentar todos": every failed row a retry can help (not the cancelled ones) waits again.
    Q_INVOKABLE void retryFailed();
    /// Removes the rows that are done with (uploaded or cancelled); failed rows stay for a retry.
    Q_INVOKABLE void clearFinished();

Q_SIGNALS:
    void countChanged();
    void summaryChanged();
    /// A photo was stored: the entry's photo list changed.
    void fotoSubida();
    /// The queue has nothing more to do; counts of the rows uploaded and failed since it was last idle.
    void drained(int subidas, int fallidas);

private:
    struct Item
    {
        quint64 id = 0;
        QString path;
        QImage image;
        QString name;
        Estado estado = Estado::EnEspera;
        double progress = 0;
        QString outcome;
        QString key;
        /// False once the file turned out to be no image or damaged.
        bool retryable = true;
        /// Kept from the first upload attempt on, so that a retry sends the very same request.
        FotoPreparada prepared;
        QPointer<QNetworkReply> reply;
        /// Grows with every start and every cancel: a flow that resumes under another attempt stops.
        quint64 attempt = 0;
    };

    void append(std::vector<Item> items);
    [[nodiscard]] int rowOf(quint64 id) const;
    [[nodiscard]] Item *find(quint64 id);
    void changed(int row);
    void setEstado(int row, Estado estado, const QString &outcome = {});
    [[nodiscard]] Item *current(quint64 id, quint64 attempt);
    [[nodiscard]] static bool readyToSend(const Item &item);
    [[nodiscard]] bool anyIn(Estado estado) const;
    /// Rows being prepared or sent, and prepared rows waiting for their turn to be sent.
    [[nodiscard]] int inWork() const;
    void pump();
    void pumpLater();
    QCoro::Task<> prepare(quint64 id, quint64 attempt);
    QCoro::Task<> send(quint64 id, quint64 attempt);

    qint64 m_orquideaId;
    std::vector<Item> m_items;
    quint64 m_nextId = 1;
    int m_subidas = 0;
    int m_fallidas = 0;
};
