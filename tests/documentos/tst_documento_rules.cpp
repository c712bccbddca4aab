// Ordering and grouping of the exhibition documents, and the CSV they write.

#include "documentos/csv_writer.h"
#include "documentos/documento_rules.h"
#include "documentos/documentos_csv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The score is a QJsonValue rather than a number, so a test can pass 80, a null for an unscored
// award, or a text such as "95,5".
QJsonObject premio(const QString &kind, const QJsonValue &puntaje, const QString &comentario = {})
{
    return QJsonObject{{QStringLiteral("premio"), kind}, {QStringLiteral("puntaje"), puntaje},
                       {QStringLiteral("comentarios"), comentario}};
}

// Records go through Inscripcion::fromRecord, so the tests start from the same kind of JSON that
// the parser takes instead of filling the fields by hand. The closing 1 is the event's id:
// premiosCsvHasOneRowPerAward passes an EventoDocumento with that id and expects its name and date
// in the rows.
Inscripcion entry(qint64 id, const QString &numero, const QString &genero, const QJsonArray &premios = {},
                  const QString &propietario = {})
{
    return Inscripcion::fromRecord(QJsonObject{{QStringLiteral("id"), id},
                                               {QStringLiteral("numero_registro"), numero},
                                               {QStringLiteral("genero"), genero},
                                               {QStringLiteral("especie"), QStringLiteral("sp")},
                                               {QStringLiteral("propietario_nombre"), propietario},
                                               {QStringLiteral("premios"), premios}},
                                   1);
}

// Reduces a list to its registration numbers, in list order, so an order can be compared as plain
// strings.
QStringList numeros(const QList<Inscripcion> &list)
{
    QStringList result;
    for (const Inscripcion &i : list) {
        result.append(i.numero);
    }
    return result;
}

} // namespace

// The tests share no state: each builds its own records with entry() and premio() and calls the
// static functions directly. Slots ending in _data supply the rows for the slot of the same name,
// which Qt Test runs once per row.
class TestDocumentoRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The column names given here must match the QFETCH names in numeroOrder(), because Qt Test
    // looks them up as text at run time.
    void numeroOrder_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");
        // A plain text comparison would give 1, 10, 2.
        QTest::newRow("numbers by value") << QStringList{"10", "2", "1"} << QStringList{"1", "2", "10"};
        // An empty text would compare lowest of all, so putting it last has to be a rule of its
        // own.
        QTest::newRow("numbers before text, empty last")
            << QStringList{"", "A-3", "10", "2"} << QStringList{"2", "10", "A-3", ""};
        // Case is ignored and the digits count by value. A case-sensitive comparison would put
        // "a-3" after both of the others.
        QTest::newRow("digit runs inside text") << QStringList{"A-10", "a-3", "A-2"} << QStringList{"A-2", "a-3", "A-10"};
        // The zeros don't change the value (2, 9, 10), and the text comes back as it was written.
        QTest::newRow("leading zeros") << QStringList{"010", "9", "002"} << QStringList{"002", "9", "010"};
        // By code point both accented letters come after B, which would put "B-1" first.
        QTest::newRow("accents folded") << QStringList{"Ñ-1", "Á-2", "B-1"} << QStringList{"Á-2", "B-1", "Ñ-1"};
        // The 21 digits don't fit in a 64-bit integer, so the order can't depend on converting the
        // number to one.
        QTest::newRow("long numbers") << QStringList{"123456789012345678901", "99"}
                                      << QStringList{"99", "123456789012345678901"};
    }

    void numeroOrder()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        QList<Inscripcion> list;
        for (qsizetype i = 0; i < given.size(); ++i) {
            // The ids follow the given order, so sorting by id would leave the list as it was and
            // the comparison would fail.
            list.append(entry(i + 1, given[i], QStringLiteral("G")));
        }
        QCOMPARE(numeros(DocumentoRules::porNumero(list)), expected);
    }

    void generaFoldAccentsAndCase()
    {
        // "Oncidium" (number 5) stands before "oncidium" (number 3), so a title taken from the
        // first entry met would differ from one taken from the lowest number. The two spellings of
        // "Ángulo" are far apart in the list, so grouping can't rely on neighbours.
        const QList<Inscripcion> list{entry(1, "5", "Oncidium"), entry(2, "3", "oncidium"),
                                      entry(3, "1", "Ángulo"),   entry(4, "2", ""),
                                      entry(5, "4", "Brassia"),  entry(6, "7", "Zygopetalum"),
                                      entry(7, "6", "ángulo")};
        const auto grupos = DocumentoRules::porGenero(list);
        QStringList titles;
        for (const auto &g : grupos) {
            // Title and numbers are joined into one text, so a single comparison covers the
            // group's name, the order of the groups and the order inside each.
            titles.append(g.genero + QLatin1Char(':') + numeros(g.inscripciones).join(QLatin1Char(',')));
        }
        // One group per folded genus, named after its lowest registration number, alphabetical with the
        // accent folded ("Ángulo" among the A's), entries without a genus last.
        QCOMPARE(titles, (QStringList{"Ángulo:1,6", "Brassia:4", "oncidium:3,5", "Zygopetalum:7", "Sin género:2"}));
    }

    void resultsByKindThenScore()
    {
        // The entries cover a tie (1 and 4 with 80), unscored awards, a score of 0, a score with a
        // decimal comma, an entry without awards (5) and one whose only award has a blank kind
        // (6).
        const QList<Inscripcion> list{
            entry(1, "1", "A", {premio("Cultivo", 80), premio("Gran Premio", QJsonValue::Null)}),
            entry(2, "2", "A", {premio("Cultivo", QJsonValue::Null), premio("Calidad", 0)}),
            entry(3, "3", "A", {premio("Cultivo", 100), premio("Calidad", "95,5")}),
            entry(4, "4", "A", {premio("Cultivo", 80), premio("Aaa especial", QJsonValue::Null)}),
            entry(5, "5", "A"),
            entry(6, "6", "A", {premio("", 5)}),
        };
        QStringList got;
        for (const auto &grupo : DocumentoRules::resultados(list)) {
            QStringList row;
            for (const auto &g : grupo.ganadores) {
                // puntajeText() gives an empty text for an unscored award, so "2=" means no score
                // while "2=0" means a real zero. The comma score "95,5" comes out as 95.5.
                row.append(g.inscripcion.numero + QLatin1Char('=') + DocumentoRules::puntajeText(g.premio.puntaje));
            }
            got.append(grupo.premio + QLatin1Char(':') + row.join(QLatin1Char(' ')));
        }
        // Fixed kinds first in their order (kinds nobody won are left out), unknown kinds after them
        // alphabetically; highest score first, equal scores by number, unscored last; a blank kind never.
        QCOMPARE(got, (QStringList{"Cultivo:3=100 1=80 4=80 2=", "Calidad:3=95.5 2=0", "Aaa especial:4=",
                                   "Gran Premio:1="}));

        // The totals count entries as well as awards: entry 1 has two awards but adds only one to
        // premiadas.
        const auto totales = DocumentoRules::totales(list);
        QCOMPARE(totales.inscripciones, 6);
        // Entries 1 to 4. Entry 5 has no award, and the blank kind of entry 6 doesn't count as
        // one.
        QCOMPARE(totales.premiadas, 4);
        // Unlike resultados(), the totals keep kinds that nobody won: the six rows are the four
        // kinds won above and two with a count of zero.
        QCOMPARE(totales.premiosPorTipo.size(), 6);
        // Cultivo counts its unscored award too: 80, none, 100 and 80 make four.
        QCOMPARE(totales.premiosPorTipo[0].cantidad, 4);
        QCOMPARE(totales.premiosPorTipo[1].cantidad, 0);
        QCOMPARE(totales.premiosPorTipo[1].etiqueta, QStringLiteral("Merito Botanico"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("expected");
        // The year is taken from the date and added because the name doesn't hold it.
        QTest::newRow("year added") << "Expo Primavera" << "2026-09-20" << "resultados-expo-primavera-2026.pdf";
        // The name already ends in 2026, so the year isn't added twice. The time after the date
        // has no effect.
        QTest::newRow("year not repeated") << "Expo Primavera 2026" << "2026-09-20 10:00:00"
                                           << "resultados-expo-primavera-2026.pdf";
        // Accents are dropped, a run of signs such as "!/" becomes a single hyphen, and none is
        // left at either end. With an empty date no year is added.
        QTest::newRow("accents and signs") << "  Exposición ¡Orquídeas!/Otoño " << ""
                                           << "resultados-exposicion-orquideas-otono.pdf";
        // Nothing of the name survives, so the event's id (7, set in fileNames()) takes its place.
        QTest::newRow("nothing usable") << "***" << "" << "resultados-evento-7.pdf";
    }

    void fileNames()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, fecha);
        QFETCH(QString, expected);
        QCOMPARE(DocumentoRules::nombreArchivo("resultados", EventoDocumento{7, nombre, fecha, {}}, "pdf"), expected);
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Cattleya" << "Cattleya";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("quotes doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\nb" << "\"a\nb\"";
        // A spreadsheet runs a cell that starts with one of these signs as a formula. The
        // apostrophe in front makes it text.
        QTest::newRow("formula =") << "=HYPERLINK(1)" << "'=HYPERLINK(1)";
        QTest::newRow("formula +") << "+1+1" << "'+1+1";
        QTest::newRow("formula -") << "-2+3" << "'-2+3";
        QTest::newRow("formula @") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\tx" << "'\tx";
        // The apostrophe goes in first and the quotes go around the result, as a carriage return
        // needs quoting as well.
        QTest::newRow("carriage return, quoted too") << "\rx" << "\"'\rx\"";
        // It starts with "-" like "-2+3" above, but the whole text is a number, so it gets no
        // apostrophe and can still be calculated with.
        QTest::newRow("negative number stays a number") << "-3.5" << "-3.5";
        // The apostrophe has to be inside the quotes. Outside, the field would no longer begin
        // with a quote and the comma would split it.
        QTest::newRow("formula with comma") << "=1,2" << "\"'=1,2\"";
    }

    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CsvWriter::field(text), expected);
    }

    // A CSV reader independent of CsvWriter checks the output, so a mistake in the quoting can't
    // be hidden by reading the file back with the same rules.
    void csvDocumentRoundTripsThroughPython()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            QSKIP("python3 is not installed");
        }
        // The fields hold what a CSV can spoil: quotes and a comma in the owner, a line break in
        // the comments, a decimal comma, a formula, and a clone name that starts with an
        // apostrophe of its own.
        QJsonObject record{{"id", 9},
                           {"numero_registro", "A-3"},
                           {"genero", "Cattleya"},
                           {"especie", "trianae"},
                           {"clon", "'Alba'"},
                           {"propietario_nombre", "Núñez, José \"Pepe\""},
                           {"comentarios", "línea 1\r\nlínea 2"},
                           {"envergadura_mm", "12,5"},
                           {"altura_mm", 80},
                           {"sustancia", "=cmd|' /C calc'!A0"},
                           {"premios", QJsonArray{premio("Cultivo", 91, "muy bien"), premio("Calidad", QJsonValue::Null)}}};
        // The list is given with "A-3" first, so the order of the rows read back shows that the
        // writer sorts.
        const QList<Inscripcion> list{Inscripcion::fromRecord(record, 4), entry(10, "2", "Oncidium")};
        const QByteArray bytes = DocumentosCsv::inscripciones({EventoDocumento{4, "Expo Otoño", "2026-04-05", {}}}, list);
        // The UTF-8 byte order mark, by which spreadsheets recognise the encoding and show the
        // accents correctly.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));

        QTemporaryDir dir;
        QFile file(dir.filePath("x.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffer, so the Python process finds the whole content on disk.
        file.close();
        // Python's csv module reads it back; the script prints the rows as JSON.
        QProcess py;
        // newline='' keeps the \r\n inside a cell as it is, and utf-8-sig removes the byte order
        // mark, which would otherwise stick to the first header. json.dumps writes plain ASCII by
        // default, so the output doesn't depend on the console's encoding.
        py.start(python, {"-c", "import csv,json,sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                "    print(json.dumps(list(csv.reader(f))))\n",
                          file.fileName()});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        // The header and two entries. The line break inside the quoted comments doesn't start
        // another row.
        QCOMPARE(rows.size(), 3);
        const QJsonArray header = rows[0].toArray();
        // Cells are looked up by header text, so the checks below don't depend on the position of
        // a column.
        const auto column = [&header](const QString &name) {
            for (qsizetype i = 0; i < header.size(); ++i) {
                if (header[i].toString() == name) {
                    return i;
                }
            }
            // The cast gives both returns the same type, which a lambda without a declared return
            // type requires.
            return qsizetype(-1);
        };
        // The last term is the three columns Premio, Puntaje and Comentario premio, repeated for
        // each of the record's two awards. In all 31 columns.
        QCOMPARE(header.size(), 2 + 1 + 22 + 2 * 3);
        // Ordered by registration number: "2" before "A-3".
        const QJsonArray first = rows[1].toArray();
        const QJsonArray row = rows[2].toArray();
        QCOMPARE(first[column("Numero de registro")].toString(), "2");
        QCOMPARE(row[column("Evento")].toString(), "Expo Otoño");
        QCOMPARE(row[column("Fecha")].toString(), "2026-04-05");
        QCOMPARE(row[column("Propietario")].toString(), "Núñez, José \"Pepe\"");
        QCOMPARE(row[column("Comentarios")].toString(), "línea 1\r\nlínea 2");
        QCOMPARE(row[column("Envergadura (mm)")].toString(), "12.5");
        QCOMPARE(row[column("Altura (mm)")].toString(), "80");
        // The apostrophe is part of the cell's data, so a CSV reader returns it with the text.
        QCOMPARE(row[column("Sustancia")].toString(), "'=cmd|' /C calc'!A0");
        // A text that begins with its own apostrophe gets no second one.
        QCOMPARE(row[column("Clon")].toString(), "'Alba'");
        QCOMPARE(row[column("Premio 1")].toString(), "Cultivo");
        QCOMPARE(row[column("Puntaje 1")].toString(), "91");
        QCOMPARE(row[column("Comentario premio 1")].toString(), "muy bien");
        QCOMPARE(row[column("Premio 2")].toString(), "Calidad");
        QCOMPARE(row[column("Puntaje 2")].toString(), "");
    }

    void premiosCsvHasOneRowPerAward()
    {
        const QList<Inscripcion> list{entry(1, "1", "A", {premio("Cultivo", 80), premio("Calidad", 70)}), entry(2, "2", "B")};
        const QString text = QString::fromUtf8(DocumentosCsv::premios({EventoDocumento{1, "E", "2026-01-02", {}}}, list));
        // Rows end in \r\n. The end of the last row would give an empty piece, which
        // SkipEmptyParts drops.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The header and the two awards of entry 1. Entry 2 has no award and so gets no row.
        QCOMPARE(lines.size(), 3);
        // The two commas after "A sp" enclose the empty owner, and the comma at the end stands
        // before the empty comment.
        QCOMPARE(lines[1], QStringLiteral("E,2026-01-02,1,1,A sp,,Cultivo,80,"));
        QCOMPARE(lines[2], QStringLiteral("E,2026-01-02,1,1,A sp,,Calidad,70,"));
    }
};

// These tests handle only text and a child process, so an application without a GUI is enough. The
// .moc file is included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDocumentoRules)
#include "tst_documento_rules.moc"
