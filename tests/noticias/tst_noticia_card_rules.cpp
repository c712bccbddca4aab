// What the news list and its reading dialog derive from a post: table-driven over realistic records,
// including bodies written by other editors.

#include "noticias/noticia_card_rules.h"
#include "noticias/noticias_layout.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Checks what a post record yields for its list card and for its reading dialog, and the sizes the
// layout picks for a window width. Each table row carries JSON text, which is parsed here and
// handed to cardOf() or lecturaOf(); text that is not a JSON object becomes an empty object.
// Absent optional values are turned into marker texts or -1 before comparing, so that a row can
// expect "none" as plainly as a value.
QJsonObject post(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

/// "<none>" for an absent value, so that a table can tell it from an empty text.
QString shown(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("<none>"));
}

/// Realistic records, some written by other editors, and what their cards show.
void cardRows()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("id"); // -1: none
    QTest::addColumn<QString>("autor");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("imagen");

    // Entities are decoded in the author, the text and the image address, where "&amp;y=2" becomes
    // "&y=2". The author and image paragraphs stay out of the preview, and both a <br> and a
    // paragraph break become one space.
    QTest::newRow("written by our editor")
        << QByteArray(R"({"id": 7, "titulo": "Expo", "publicado_at": "2024-03-07 18:30:00", "body_html":
             "<p><em>Por Ana &amp; Luis</em></p>\n<p><img src=\"https://demo.org/a.jpg?x=1&amp;y=2\" alt=\"Imagen de noticia\" /></p>\n<p>Primera línea<br>segunda</p>\n<p>Otro &lt;párrafo&gt;</p>"})")
        << qint64(7) << "Ana & Luis" << "Primera línea segunda Otro <párrafo>" << "07/03/2024"
        << "https://demo.org/a.jpg?x=1&y=2";
    // An id written as text counts when it is a whole number: "12" gives 12. The <em> inside
    // <strong> is not taken for an author, list items are kept apart by a space, and "&nbsp;"
    // stays as written while "&amp;" is decoded.
    QTest::newRow("other editor: nested tags, entities, list, no author")
        << QByteArray(R"({"id": "12", "publicado_at": "2023-11-20T09:00:00", "body_html":
             "<div class=\"post\">\n  <p><strong>Gran <em>exposición</em></strong> en Quito &amp; Cuenca&nbsp;2023</p>\n  <ul><li>Uno</li><li>Dos</li></ul>\n</div>"})")
        << qint64(12) << "<none>" << "Gran exposición en Quito & Cuenca&nbsp;2023 Uno Dos" << "20/11/2023"
        << "<none>";
    // "fecha" wins over "publicado_at", hence 2024 and not 2020. Tag and attribute names match in
    // capitals too, a src in single quotes is read, and the caption is part of the preview.
    QTest::newRow("several images: the first one anywhere counts")
        << QByteArray(R"({"id": 3, "fecha": "2024-01-05T10:00:00Z", "publicado_at": "2020-01-01 00:00:00",
             "body_html": "<figure><IMG class='wide' SRC='https://x.org/1.png'><figcaption>Foto 1</figcaption></figure>\n<p><img src=\"https://x.org/2.png\" /></p>\n<p>Texto</p>"})")
        << qint64(3) << "<none>" << "Foto 1 Texto" << "05/01/2024" << "https://x.org/1.png";
    // A null "fecha" falls back to "publicado_at". The summary is cleaned like a body: tags go and
    // the three spaces become one.
    QTest::newRow("empty body: preview from resumen without tags")
        << QByteArray(R"({"id": 4, "body_html": "", "resumen": "<b>Resumen</b>   breve &amp; claro",
             "fecha": null, "publicado_at": "2024-03-07 18:30:00"})")
        << qint64(4) << "<none>" << "Resumen breve & claro" << "07/03/2024" << "<none>";
    // 5.0 is a whole number, so it is a valid id. "POR" matches whatever its case, the tags inside
    // the name are removed, and a date that cannot be read is shown as it stands.
    QTest::newRow("all-capitals author block, no content")
        << QByteArray(R"({"id": 5.0, "body_html": "<P><EM>POR MARÍA <b>G.</b></EM></P>", "fecha": "ayer"})")
        << qint64(5) << "MARÍA G." << "" << "ayer" << "<none>";
    // Only the <em> block is left out; the next paragraph also begins with "Por" but is ordinary
    // text and stays in the preview.
    QTest::newRow("author with a colon: no author, block still left out")
        << QByteArray(R"({"id": 6, "body_html": "<p><em>Por: Ana</em></p><p>Por la tarde hubo premios</p>"})")
        << qint64(6) << "<none>" << "Por la tarde hubo premios" << "" << "<none>";
    // An unquoted src gives no image, yet the tag and the space before it are still gone from the
    // preview. An empty "fecha" gives an empty date.
    QTest::newRow("image tag without a quoted src")
        << QByteArray(R"({"id": 8, "body_html": "<p>Hola <img src=foto.jpg></p>", "fecha": ""})")
        << qint64(8) << "<none>" << "Hola" << "" << "<none>";
    // A record without a usable id still gets its card; only the id is absent.
    QTest::newRow("id that is a word")
        << QByteArray(R"({"id": "abc", "titulo": "Sin id", "body_html": "<p>x</p>"})") << qint64(-1)
        << "<none>" << "x" << "" << "<none>";
    // 2.5 is not rounded or cut to 2, which could be the id of another post.
    QTest::newRow("fractional id") << QByteArray(R"({"id": 2.5, "body_html": "<p>x</p>"})") << qint64(-1)
                                   << "<none>" << "x" << "" << "<none>";
    QTest::newRow("absent id and body") << QByteArray(R"({"titulo": "Nada"})") << qint64(-1) << "<none>" << ""
                                        << "" << "<none>";
}

/// Fetched records and what the reading dialog shows.
void lecturaRows()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("imagen");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("contenido");

    // The time chip comes first and keeps the stored text, where the card would show 07/03/2024.
    // The author chip carries the "Por " that the card's author value lacks.
    QTest::newRow("raw publication time and author")
        << QByteArray(R"({"titulo": "T", "fecha": null, "publicado_at": "2024-03-07 18:30:00", "body_html":
             "<p><em>Por Ana</em></p>\n<p><img src=\"https://x.org/a.jpg\" /></p>\n<p>Uno</p>\n<p>Dos</p>"})")
        << "https://x.org/a.jpg" << QStringList{"2024-03-07 18:30:00", "Por Ana"} << "Uno Dos";
    // The author and the image do not count as content, so the placeholder text appears. Without a
    // date there is no chip for it either.
    QTest::newRow("only author and image: Sin contenido")
        << QByteArray(R"({"titulo": "T", "body_html": "<p><em>Por Ana</em></p>\n<p><img src=\"https://x.org/a.jpg\" /></p>"})")
        << "https://x.org/a.jpg" << QStringList{"Por Ana"} << "Sin contenido";
    QTest::newRow("nothing at all") << QByteArray(R"({"titulo": "T"})") << "<none>" << QStringList()
                                    << "Sin contenido";
}

} // namespace

class TestNoticiaCardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before card() and then calls card() once for each row.
    void card_data()
    {
        cardRows();
    }

    void card()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(QString, autor);
        QFETCH(QString, preview);
        QFETCH(QString, fecha);
        QFETCH(QString, imagen);
        const QJsonObject record = post(json);
        // A typing error in a row's JSON would give an empty object, which could pass for a row
        // that expects nothing; this stops it and prints the text.
        QVERIFY2(!record.isEmpty(), json.constData());
        const NoticiaCardRules::NoticiaCard card = NoticiaCardRules::cardOf(record);
        // Relies on no row using -1 as a real id.
        QCOMPARE(card.id.value_or(-1), id);
        QCOMPARE(shown(card.autor), autor);
        QCOMPARE(card.preview, preview);
        QCOMPARE(card.fecha, fecha);
        QCOMPARE(shown(card.imagen), imagen);
    }

    void lectura_data()
    {
        lecturaRows();
    }

    void lectura()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, imagen);
        QFETCH(QStringList, chips);
        QFETCH(QString, contenido);
        const NoticiaCardRules::NoticiaLectura lectura = NoticiaCardRules::lecturaOf(post(json));
        // All rows of this table use the title "T", so the title needs no column.
        QCOMPARE(lectura.titulo, QStringLiteral("T"));
        QCOMPARE(shown(lectura.imagen), imagen);
        QCOMPARE(lectura.chips, chips);
        QCOMPARE(lectura.contenido, contenido);
    }

    void layoutByWindowWidth()
    {
        // The large thumbnail starts at 900 itself: 900 gives 130 and 899 gives 92.
        QCOMPARE(NoticiasLayout::thumbnailSize(900), 130);
        QCOMPARE(NoticiasLayout::thumbnailSize(899), 92);
        QCOMPARE(NoticiasLayout::sideMargin(1280), 24);
        QCOMPARE(NoticiasLayout::sideMargin(480), 16);
        QCOMPARE(NoticiasLayout::previewLines(1280), 10);
        QCOMPARE(NoticiasLayout::previewLines(480), 8);
        // The dialog stops growing at 560. A width of 500 loses 60 and gives 440, while 640 less
        // 60 would be 580 and is capped.
        QCOMPARE(NoticiasLayout::readingWidth(640), 560.0);
        QCOMPARE(NoticiasLayout::readingWidth(500), 440.0);
        QCOMPARE(NoticiasLayout::decodeWidth(130, 2), 260);
        QCOMPARE(NoticiasLayout::decodeWidth(92, 1), 180); // never below the pipeline's smallest width
    }
};

// Runs without a GUI application, so tests added here must not create windows or pixmaps.
QTEST_GUILESS_MAIN(TestNoticiaCardRules)
#include "tst_noticia_card_rules.moc"
