/*
 * Writes one document of one event from the command line, without a window. pedido decides from
 * the raw arguments whether this mode is wanted; ejecutar then parses them into a Pedido,
 * configures the API and runs the event loop. Inside that loop the coroutine exportar reads the
 * entries, retries failed reads, writes the file and returns the exit status, which ejecutar uses
 * to end the loop and passes back to its caller.
 */
#include "export_command.h"

#include "documento_archivo.h"
#include "lectura_inscripciones.h"

#include "api/api.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextStream>
#include <QTimer>


#include <cstring>
#include <variant>

namespace ExportCommand {

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Qt::endl flushes, so a progress line appears at once instead of waiting in the stream's buffer.
void decir(const QString &line)
{
    err() << line << Qt::endl;
}

// What leerArgumentos hands to exportar. An eventoId of 0 means no event, and leerArgumentos does
// not let it through.
struct Pedido
{
    DocumentoArchivo::Documento documento = DocumentoArchivo::Documento::Resultados;
    int eventoId = 0;
    QString output;
    DocumentoArchivo::Opciones opciones;
};

/// The value that follows `option` ("--evento 3" or "--evento=3"); `falta` when it has none.
std::optional<QString> valor(const QStringList &args, const QString &option, qsizetype &i)
{
    const QString arg = args[i];
    if (arg.startsWith(option + QLatin1Char('='))) {
        // Only the equals sign right after the option separates: "--output=a=b.pdf" gives
        // "a=b.pdf". "--evento=" gives an empty string, which is not the same as a missing value.
        return arg.mid(option.size() + 1);
    }
    if (i + 1 < args.size()) {
        // Moving the caller's index consumes the value, so the loop in leerArgumentos does not
        // read it again as an option.
        return args[++i];
    }
    return std::nullopt;
}

/// The request, or the message of what is wrong with the arguments.
std::variant<Pedido, QString> leerArgumentos(const QStringList &args)
{
    Pedido pedido;
    std::optional<QString> documento;
    std::optional<QString> evento;
    // Index 0 is the program name. When an option is repeated, the last value stands.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        // Matches the whole name or the name followed by an equals sign, so "--exportar" is not
        // taken for "--export".
        const auto is = [&arg](const char *name) {
            const QString option = QString::fromLatin1(name);
            return arg == option || arg.startsWith(option + QLatin1Char('='));
        };
        std::optional<QString> value;
        if (is("--export") || is("--evento") || is("--output") || is("--etiquetas-por-hoja")) {
            const QString option = arg.section(QLatin1Char('='), 0, 0);
            value = valor(args, option, i);
            if (!value) {
                return QStringLiteral("Falta el valor de %1.").arg(option);
            }
            if (option == QLatin1String("--export")) {
                documento = value;
            } else if (option == QLatin1String("--evento")) {
                evento = value;
            } else if (option == QLatin1String("--output")) {
                // Past this branch the option can only be --etiquetas-por-hoja, since the other
                // three names have been tested.
                pedido.output = *value;
            } else if (*value == QLatin1String("4") || *value == QLatin1String("8")) {
                pedido.opciones.etiquetasPorHoja = value->toInt();
            } else {
                return QStringLiteral("--etiquetas-por-hoja admite 4 u 8.");
            }
        } else if (arg == QLatin1String("--genero-por-pagina")) {
            pedido.opciones.generoPorPagina = true;
        } else {
            return QStringLiteral("Opción desconocida: %1").arg(arg);
        }
    }
    if (!documento) {
        return QStringLiteral("Falta --export DOCUMENTO.");
    }
    const auto doc = DocumentoArchivo::desdeNombre(*documento);
    if (!doc) {
        return QStringLiteral("Documento desconocido: %1. Puede ser: %2.")
            .arg(*documento, DocumentoArchivo::nombres().join(QStringLiteral(", ")));
    }
    pedido.documento = *doc;
    // toInt leaves ok false for text such as "3x"; 0 and negative numbers convert but fail the
    // range test, and both cases get the same message.
    bool ok = false;
    pedido.eventoId = evento ? evento->toInt(&ok) : 0;
    if (!evento || !ok || pedido.eventoId <= 0) {
        return evento ? QStringLiteral("El evento debe ser un número: %1.").arg(*evento)
                      : QStringLiteral("Falta --evento ID.");
    }
    if (pedido.output.trimmed().isEmpty()) {
        return QStringLiteral("Falta --output ARCHIVO.");
    }
    return pedido;
}

/// How many times the failed reads are tried again before the command gives up.
constexpr int reintentos = 2;

// Takes the request by value so that the coroutine keeps its own copy while suspended; the lambda
// in ejecutar that starts it may be gone by then. The result is the process's exit status.
QCoro::Task<int> exportar(Pedido pedido)
{
    LecturaInscripciones lectura;
    // The last count reported, so a repeated signal with the same count prints nothing; -1 lets a
    // count of 0 through.
    int mostradas = -1;
    QObject::connect(&lectura, &LecturaInscripciones::changed, &lectura, [&lectura, &mostradas] {
        const int total = lectura.total();
        const int leidas = lectura.leidas();
        // About ten lines of progress: with 57 entries the step is 5, so 0, 5, 10 and so on up to
        // 55 qualify, and then 57 as the total. Below ten entries the division gives 0, and max
        // keeps the remainder operation from dividing by zero.
        const int paso = std::max(1, total / 10);
        if (lectura.estado() == LecturaInscripciones::Estado::Leyendo && leidas != mostradas && total > 0
            && (leidas % paso == 0 || leidas == total)) {
            mostradas = leidas;
            decir(lectura.progreso());
        }
    });
    lectura.leerEvento(pedido.eventoId);
    co_await lectura.terminada();
    // Two retries after the first read make three attempts at most. A failure with a total of 0 is
    // not retried and goes straight to the error below.
    for (int i = 0; i < reintentos && lectura.estado() == LecturaInscripciones::Estado::Fallida && lectura.total() > 0;
         ++i) {
        decir(lectura.error());
        decir(QStringLiteral("Reintentando las lecturas fallidas…"));
        lectura.reintentar();
        co_await lectura.terminada();
    }
    if (lectura.estado() != LecturaInscripciones::Estado::Lista) {
        decir(lectura.error());
        co_return 1;
    }
    decir(QStringLiteral("Escribiendo %1…").arg(pedido.output));
    // Runs on this thread and holds up the event loop until it returns. The result is empty on
    // success and carries the message on failure.
    const std::optional<QString> failure = DocumentoArchivo::escribir(pedido.documento, pedido.output, lectura.eventos(),
                                                                      lectura.inscripciones(), pedido.opciones);
    if (failure) {
        decir(*failure);
        co_return 1;
    }
    decir(QStringLiteral("Listo: %1 (%2 inscripciones).").arg(pedido.output).arg(lectura.total()));
    co_return 0;
}

} // namespace

// Works on the raw argv, so it needs no application object. Comparing 8 characters, the length of
// "--export", also accepts "--export=resultados"; leerArgumentos checks the exact name later.
bool pedido(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strncmp(arg, "--export", 8) == 0) {
            return true;
        }
    }
    return false;
}

// Fixed text: a new option or document name has to be added here by hand, whereas the
// unknown-document message in leerArgumentos takes its list from DocumentoArchivo::nombres.
QString ayuda()
{
    return QStringLiteral(
               "Uso: zefa                 abre la ventana\n"
               "     zefa --export DOCUMENTO --evento ID --output ARCHIVO [opciones]\n"
               "\n"
               "Escribe un documento de un evento sin abrir la ventana, con los datos del servidor\n"
               "de esta instalación. El progreso y los mensajes salen por la salida de errores; el\n"
               "estado de salida es 0 solo cuando el archivo quedó completo (se escribe al lado y\n"
               "se renombra al final: nunca queda un archivo a medias).\n"
               "\n"
               "DOCUMENTO:\n"
               "  etiquetas           etiquetas de las inscripciones (PDF)\n"
               "  planillas           planillas de juzgamiento por género (PDF)\n"
               "  resultados          resultados por premio y puntaje (PDF)\n"
               "  resultados-csv      resultados, una fila por premio otorgado (CSV)\n"
               "  inscripciones-csv   todas las inscripciones, una fila por inscripción (CSV)\n"
               "  premios-csv         todos los premios, una fila por premio (CSV)\n"
               "\n"
               "Opciones:\n"
               "  --evento ID              el número del evento\n"
               "  --output ARCHIVO         el archivo que se escribe\n"
               "  --etiquetas-por-hoja N   4 (predeterminado) u 8 etiquetas por hoja A4\n"
               "  --genero-por-pagina      en las planillas, cada género en una página nueva\n"
               "  -h, --help               muestra esta ayuda\n"
               "\n"
               "Estados de salida: 0 archivo completo; 1 no se pudo hacer (evento desconocido, servidor\n"
               "inaccesible, archivo no escribible); 2 argumentos incorrectos.\n");
}

int ejecutar(const QStringList &arguments, const ApiConfig &config)
{
    // Help wins over the other arguments, valid or not, and goes to standard output, unlike the
    // messages printed by decir.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << ayuda();
        return 0;
    }
    const auto parsed = leerArgumentos(arguments);
    if (const QString *problem = std::get_if<QString>(&parsed)) {
        decir(*problem);
        decir(QStringLiteral("Vea zefa --help."));
        return 2;
    }
    Api::configure(config);
    // Stays 1 if the loop ends before exportar delivers a result. The lambdas may hold a reference
    // to it because exec does not return until the loop ends.
    int status = 1;
    // Started from the event loop, so that its end always finds the loop running.
    QTimer::singleShot(0, qApp, [&status, pedido = std::get<Pedido>(parsed)] {
        QCoro::connect(exportar(pedido), qApp, [&status](int result) {
            status = result;
            QCoreApplication::exit(result);
        });
    });
    QCoreApplication::exec();
    return status;
}

} // namespace ExportCommand
