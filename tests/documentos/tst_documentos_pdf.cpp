// The PDF documents read back by a real PDF reader (pdftotext, pdffonts), the files' writing, and the
// statistics.

#include "documentos/documento_archivo.h"
#include "documentos/estadisticas.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Not in alphabetical order, so the sorting by genus shows. An entry takes the one at its number
// modulo 5: 1 is Oncidium and 5 is Cattleya.
const QStringList generos{"Cattleya", "Oncidium", "Ángulo", "Dendrobium", "Masdevallia"};

// Builds entries numbered 1 to count whose genus and awards follow from the number alone, so the
// tests can work out the expected content.
QList<Inscripcion> inscripciones(int count)
{
    QList<Inscripcion> list;
    for (int i = 1; i <= count; ++i) {
        QJsonArray premios;
        // Every third entry has a scored award, so a higher number means a higher score: 3 gets 63
        // and 15 gets 75.
        if (i % 3 == 0) {
            premios.append(QJsonObject{{"premio", "Cultivo"}, {"puntaje", 60 + i}, {"comentarios", "Muy buen cultivo"}});
        }
        // Every fifth has an award without a score. Entry 15 is a multiple of both and carries two
        // awards.
        if (i % 5 == 0) {
            premios.append(QJsonObject{{"premio", "Merito Botanico"}, {"puntaje", QJsonValue::Null}});
        }
        list.append(Inscripcion::fromRecord(
            QJsonObject{{"id", 100 + i},
                        {"numero_registro", QString::number(i)},
                        {"genero", generos[i % generos.size()]},
                        {"especie", QStringLiteral("especie%1").arg(i)},
                        {"propietario_nombre", QStringLiteral("Dueño %1").arg(i)},
                        {"premios", premios}},
            3));
    }
    return list;
}

// The id is the 3 that inscripciones() passes to fromRecord, which ties the entries to this event.
const EventoDocumento evento{3, "Expo Primavera", "2026-09-20", "Salón Municipal"};

// Returns an empty text when the program can't be started, runs over a minute or ends with an
// error, so the checks on the text then fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// Whether every needle appears in `text`, each after the previous one.
bool inOrder(const QString &text, const QStringList &needles, QString *missing)
{
    qsizetype from = 0;
    for (const QString &needle : needles) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0) {
            *missing = needle;
            return false;
        }
        // The search goes on after the match, so a needle listed twice has to occur twice.
        from = at + needle.size();
    }
    return true;
}

} // namespace

// Most tests write a document with write(), turn it into text with a poppler program through
// run(), and check the order of that text with inOrder().
class TestDocumentosPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path, or an empty text when the writing failed. The number per sheet is part of
    // the file name, so the two tag layouts don't overwrite each other.
    QString write(DocumentoArchivo::Documento documento, const QList<Inscripcion> &list, int porHoja = 4)
    {
        const QString path = m_dir.filePath(DocumentoArchivo::nombre(documento) + QString::number(porHoja) + ".pdf");
        DocumentoArchivo::Opciones opciones;
        opciones.etiquetasPorHoja = porHoja;
        const auto failure = DocumentoArchivo::escribir(documento, path, {evento}, list, opciones);
        return failure ? QString() : path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            // A skip in initTestCase() skips all the tests of the class, including those that
            // don't read a PDF.
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
    }

    void tagsHoldEveryEntryInOrder_data()
    {
        QTest::addColumn<int>("porHoja");
        QTest::newRow("4 per sheet") << 4;
        QTest::newRow("8 per sheet") << 8;
    }

    void tagsHoldEveryEntryInOrder()
    {
        QFETCH(int, porHoja);
        // Given out of order: the tags come by registration number.
        QList<Inscripcion> list = inscripciones(21);
        std::reverse(list.begin(), list.end());
        const QString path = write(DocumentoArchivo::Documento::Etiquetas, list, porHoja);
        QVERIFY(!path.isEmpty());
        const QString info = run("pdfinfo", {path});
        // The division rounds up: 21 tags take (21 + 3) / 4 = 6 pages with four per sheet and (21
        // + 7) / 8 = 3 with eight.
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg((21 + porHoja - 1) / porHoja)).match(info).hasMatch(),
                 qPrintable(info));
        // Read in the order drawn: each tag's number before its name, and tag n before tag n + 1.
        const QString text = run("pdftotext", {"-raw", path, "-"});
        QStringList numbers;
        QStringList names;
        for (int i = 1; i <= 21; ++i) {
            // The spaces make the number a word of its own, so 1 isn't found inside "11" or
            // "especie1".
            numbers.append(QStringLiteral(" %1 ").arg(i));
            names.append(QStringLiteral("especie%1").arg(i));
        }
        QString missing;
        // simplified() turns line breaks into single spaces, and the added spaces let a number at
        // the very start or end match too.
        QVERIFY2(inOrder(text.simplified().prepend(' ').append(' '), numbers, &missing), qPrintable(missing));
        QStringList tags;
        for (int i = 1; i <= 21; ++i) {
            // Number, name and owner are searched as one continuous sequence, so the owner of tag
            // n must come before the number of tag n + 1.
            tags.append({QString::number(i), names[i - 1], QStringLiteral("Dueño %1").arg(i)});
        }
        QVERIFY2(inOrder(text, tags, &missing), qPrintable(missing));
        // The fonts are embedded.
        const QStringList fonts = run("pdffonts", {path}).split('\n').mid(2, 1);
        QVERIFY(!fonts.isEmpty());
        QVERIFY2(fonts.front().contains(" yes "), qPrintable(fonts.front()));
    }

    void judgingSheetsByGenusThenNumber()
    {
        const QString path = write(DocumentoArchivo::Documento::Planillas, inscripciones(40));
        QVERIFY(!path.isEmpty());
        const QString text = run("pdftotext", {path, "-"});
        // Genera alphabetical with the accent folded ("Ángulo" first); inside each, by number.
        QStringList expected;
        for (const QString genero : {"Ángulo", "Cattleya", "Dendrobium", "Masdevallia", "Oncidium"}) {
            // 40 entries over five genera make eight each, which the heading shows in brackets.
            expected.append(genero + " (8)");
            for (int i = 1; i <= 40; ++i) {
                // The same formula as in inscripciones(), so Ángulo expects the numbers 2, 7, 12
                // and so on up to 37.
                if (generos[i % generos.size()] == genero) {
                    expected.append(QStringLiteral("%1 especie%2").arg(genero).arg(i));
                }
            }
        }
        QString missing;
        QVERIFY2(inOrder(text, expected, &missing), qPrintable(missing));
        QVERIFY(text.contains("Velmoria · Expo Primavera · 2026-09-20 · Salón Municipal"));
        // The total number of pages is left out of the check, as it depends on the layout.
        QVERIFY(text.contains("Página 1 de "));
        QVERIFY(text.contains("Recomendacion"));
    }

    void resultsByKindThenScoreWithCounts()
    {
        const QString path = write(DocumentoArchivo::Documento::Resultados, inscripciones(15));
        QVERIFY(!path.isEmpty());
        const QString text = run("pdftotext", {path, "-"});
        // Cultivo: 15 (75), 12 (72), 9, 6, 3; then Merito Botanico: 5, 10, 15; then the counts.
        QString missing;
        // Seven entries have awards: five multiples of 3 and three of 5, with 15 in both. Merito
        // Botanico has no scores and so goes by number, and Calidad is listed with 0 though nobody
        // won it.
        QVERIFY2(inOrder(text, {"Cultivo", "especie15", "75", "especie12", "especie9", "especie6", "especie3",
                                "Merito Botanico", "especie5", "especie10", "especie15", "Totales",
                                "Inscripciones: 15", "Inscripciones premiadas: 7", "Cultivo: 5", "Merito Botanico: 3",
                                "Calidad: 0"},
                         &missing),
                 qPrintable(missing));
        QVERIFY(text.contains("Muy buen cultivo"));
    }

    void aFileThatCannotBeWrittenLeavesNothing()
    {
        const QString missingFolder = m_dir.filePath("no-such-folder/resultados.csv");
        const auto failure = DocumentoArchivo::escribir(DocumentoArchivo::Documento::ResultadosCsv, missingFolder,
                                                        {evento}, inscripciones(3), {});
        QVERIFY(failure);
        // The message names the whole path and the reason, as the caller gets nothing else to
        // show.
        QCOMPARE(*failure, "No se pudo escribir el archivo " + missingFolder + ": la carpeta no existe.");
        QVERIFY(!QFile::exists(missingFolder));

        // An existing file is replaced whole, and no scratch file stays beside it.
        const QString path = m_dir.filePath("replaced.csv");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is long and starts with x, so the check on the first bytes can't pass by
        // accident.
        old.write(QByteArray(100000, 'x'));
        old.close();
        QVERIFY(!DocumentoArchivo::escribir(DocumentoArchivo::Documento::PremiosCsv, path, {evento}, inscripciones(3), {}));
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        // The literal is split because a hex escape takes all the hex digits that follow: in one
        // piece, the E of "Evento" would be read as part of \xBF.
        QVERIFY(replaced.readAll().startsWith("\xEF\xBB\xBF" "Evento,Fecha"));
        // The pattern would also match a scratch file named after the target with something added.
        QCOMPARE(QDir(m_dir.path()).entryList({"replaced*"}, QDir::Files), QStringList{"replaced.csv"});
    }

    void median_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("expected");
        // The values aren't sorted, so taking the middle one as given would return 1.
        QTest::newRow("odd") << QList<double>{5, 1, 3} << 3.0;
        // Sorted they are 1, 3, 4, 10, and the mean of 3 and 4 is 3.5.
        QTest::newRow("even: mean of the middle two") << QList<double>{4, 1, 3, 10} << 3.5;
        QTest::newRow("one") << QList<double>{7} << 7.0;
    }

    void median()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, expected);
        // -1 stands for no median and is not among the expected values, so an empty result fails
        // the comparison.
        QCOMPARE(Estadisticas::mediana(values).value_or(-1), expected);
    }

    void statistics()
    {
        // The scores test the limits of the histogram: 0 and 100 belong in it, 140 lies outside,
        // and the award without a score falls in no interval.
        QJsonArray premios{QJsonObject{{"premio", "Cultivo"}, {"puntaje", 0}},
                           QJsonObject{{"premio", "Calidad"}, {"puntaje", 100}},
                           QJsonObject{{"premio", "Otro"}, {"puntaje", QJsonValue::Null}},
                           QJsonObject{{"premio", "Calidad"}, {"puntaje", 140}}};
        // The heights come as a number, as a text with a decimal comma and as a text that isn't a
        // number. Only the first two count.
        const QList<Inscripcion> list{
            Inscripcion::fromRecord(QJsonObject{{"id", 1}, {"genero", "cattleya"}, {"altura_mm", 10}, {"premios", premios}}),
            Inscripcion::fromRecord(QJsonObject{{"id", 2}, {"genero", "Cattleya"}, {"altura_mm", "30,5"}}),
            Inscripcion::fromRecord(QJsonObject{{"id", 3}, {"genero", "Zygo"}, {"altura_mm", "n/a"}}),
        };
        // An empty list has no median, which is reported as an empty optional instead of 0.
        QVERIFY(!Estadisticas::mediana({}));
        const Estadisticas::Resumen r = Estadisticas::calcular(list);
        // "cattleya" and "Cattleya" are one genus. The first spelling gives the label.
        QCOMPARE(r.generos.size(), 2);
        QCOMPARE(r.generos[0].etiqueta, "cattleya");
        QCOMPARE(r.generos[0].cantidad, 2);
        // Twenty intervals of five points. The last is 95–100, so a full score needs no interval
        // of its own.
        QCOMPARE(r.puntajes.size(), 20);
        QCOMPARE(r.puntajes.front().etiqueta, "0–4");
        QCOMPARE(r.puntajes.front().cantidad, 1);
        QCOMPARE(r.puntajes.back().etiqueta, "95–100");
        QCOMPARE(r.puntajes.back().cantidad, 1);
        // The 140 is counted here instead of being put in the last interval.
        QCOMPARE(r.puntajesFueraDeRango, 1);
        QCOMPARE(r.premios.back().etiqueta, "Otro");
        // Both Calidad awards count, the one with 140 points too: the range matters only for the
        // histogram.
        QCOMPARE(r.premios[2].cantidad, 2); // Calidad

        const QVariantList medidas = Estadisticas::medidas(r.medidas);
        // Measures without a value are listed too, as the first one shows below, so the index of a
        // measure doesn't depend on the data.
        QCOMPARE(medidas.size(), 12);
        const QVariantMap altura = medidas[5].toMap();
        QCOMPARE(altura["campo"].toString(), "Altura (mm)");
        QCOMPARE(altura["cantidad"].toInt(), 2);
        // The mean of 10 and 30.5. The "n/a" of the third entry is left out and not taken as 0.
        QCOMPARE(altura["mediana"].toString(), "20.25");
        QCOMPARE(altura["rango"].toString(), "10 – 30.5");
        const QVariantMap vacia = medidas[0].toMap();
        QCOMPARE(vacia["cantidad"].toInt(), 0);
        // A dash shows that there is no value, which a 0 would hide.
        QCOMPARE(vacia["mediana"].toString(), "—");
        QCOMPARE(vacia["rango"].toString(), "—");
    }
};

// Drawing the PDF text needs fonts, and those need a GUI application.
QTEST_MAIN(TestDocumentosPdf)
#include "tst_documentos_pdf.moc"
