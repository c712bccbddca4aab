/*
 * Checks the conversion between a news entry's three form fields and its HTML body in both
 * directions, and the reading and writing of its dates. The writer tests fix the exact HTML, the
 * round trip feeds that HTML to the readers and writes it again, and the reader tests use bodies
 * in shapes the writer does not produce. The functions under test are called with plain values and
 * share no state, so the tests can run in any order.
 */
#include "records/fechas.h"
#include "records/noticia_body.h"

#include <QTest>

using OptionalText = std::optional<QString>;
// Lets an optional text be a column of a data table, so that no author (an empty optional) and a
// blank author (an empty string) remain different expectations.
Q_DECLARE_METATYPE(OptionalText)

using NoticiaBody::AutorUse;

class TestNoticiaBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
    void writer_data()
    {
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("imagen");
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line only") << ""
                                       << ""
                                       << "Hola"
                                       << "<p>Hola</p>";
        // Fields are trimmed before they are judged, so spaces and tabs alone leave out the author
        // and image blocks.
        QTest::newRow("blank author and image") << "   "
                                                << " \t "
                                                << "Hola"
                                                << "<p>Hola</p>";
        // The blocks come in the order author, image, text, joined by one line break. A single
        // line break inside the text becomes <br> and does not start a new paragraph.
        QTest::newRow("all blocks") << " Ana "
                                    << " https://x.org/a.jpg "
                                    << "Uno\nDos"
                                    << "<p><em>Por Ana</em></p>\n<p><img src=\"https://x.org/a.jpg\" "
                                       "alt=\"Imagen de noticia\" /></p>\n"
                                       "<p>Uno<br>Dos</p>";
        // Any run of blank lines is one separator, and a line holding only spaces counts as blank:
        // the three spaces between c and d split them.
        QTest::newRow("paragraph separators") << ""
                                              << ""
                                              << "a\n\nb\n\n\n\nc\n   \nd"
                                              << "<p>a</p>\n<p>b</p>\n<p>c</p>\n<p>d</p>";
        QTest::newRow("paragraphs trimmed, blank ones dropped") << ""
                                                                << ""
                                                                << "\n\n  a  \n \n\n  b\t\n\n"
                                                                << "<p>a</p>\n<p>b</p>";
        QTest::newRow("escaping") << ""
                                  << ""
                                  << "a & b < c > \"d\" 'e'"
                                  << "<p>a &amp; b &lt; c &gt; &quot;d&quot; &#39;e&#39;</p>";
        // A reference typed by the user is text like any other. Its ampersand is escaped again, so
        // that decoding once gives back what was typed.
        QTest::newRow("reference escaped again") << ""
                                                 << ""
                                                 << "&amp;"
                                                 << "<p>&amp;amp;</p>";
        QTest::newRow("accents stay")
            << ""
            << "" << QString::fromUtf8("Orquídea ñ") << QString::fromUtf8("<p>Orquídea ñ</p>");
        // Without a paragraph the body is an empty string, not an empty <p></p>.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "  \n\n "
                                 << "";
    }

    void writer()
    {
        QFETCH(QString, autor);
        QFETCH(QString, imagen);
        QFETCH(QString, contenido);
        QFETCH(QString, expected);
        QCOMPARE(NoticiaBody::buildBodyHtml(autor, imagen, contenido), expected);
    }

    void editorRoundTrip_data()
    {
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("imagen");
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("contenidoLeido");
        // Mixes raw characters with references already written out. Decoding twice would turn
        // "&lt;b&gt;" into a tag, so the round trip fails if a reader decodes more than once.
        const QString specials = QStringLiteral("& < > \" ' &amp; &lt;b&gt;");
        // The text holds "</p><p>" and a paragraph starting with "Por", which must come back as
        // text and not as a paragraph break or an author. The image address ends in a double
        // quote, which must not close the src attribute early.
        QTest::newRow("special characters everywhere")
            << QStringLiteral("Ana \"la\" <Jefa> & O'Brien")
            << QStringLiteral("https://x.org/a.jpg?x=1&y='2'\"")
            << QStringLiteral("Uno ") + specials + QStringLiteral("\nlinea dos\n\nPor la tarde </p><p> fin")
            << QStringLiteral("Uno ") + specials + QStringLiteral("\nlinea dos\n\nPor la tarde </p><p> fin");
        // Here the text read back differs from the text typed: outer spaces go and the run of
        // blank lines shrinks to one. Writing that shorter text must still give the same body.
        QTest::newRow("paragraph spacing normalised")
            << ""
            << "" << QStringLiteral("  a\n\n\n   \nb  ") << QStringLiteral("a\n\nb");
        // Author and text both look like the writer's own author block. Since the writer escapes
        // them, the readers find only the real block.
        QTest::newRow("looks like markup")
            << QStringLiteral("<em>Por x</em>") << "" << QStringLiteral("<p><em>Por Luis</em></p>\n<br>")
            << QStringLiteral("<p><em>Por Luis</em></p>\n<br>");
    }

    void editorRoundTrip()
    {
        QFETCH(QString, autor);
        QFETCH(QString, imagen);
        QFETCH(QString, contenido);
        QFETCH(QString, contenidoLeido);
        const QString body = NoticiaBody::buildBodyHtml(autor, imagen, contenido);
        const OptionalText autorLeido = NoticiaBody::extractAutor(body, AutorUse::Editing);
        const OptionalText imagenLeida = NoticiaBody::extractFirstImageUrl(body);
        const QString texto = NoticiaBody::extractPlainContent(body);
        // A left-out block reads as an empty optional. Folding it into an empty string matches the
        // trimmed input, and the writer leaves the block out again.
        QCOMPARE(autorLeido.value_or(QString()), autor.trimmed());
        QCOMPARE(imagenLeida.value_or(QString()), imagen.trimmed());
        QCOMPARE(texto, contenidoLeido);
        // Saving again without changes writes the same body.
        QCOMPARE(NoticiaBody::buildBodyHtml(autorLeido.value_or(QString()), imagenLeida.value_or(QString()),
                                            texto),
                 body);
    }

    // The column autorLista is the author read for display and autorEditor the one read for
    // editing; they differ where the author holds tags, extra spacing or nothing.
    void readers_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<OptionalText>("autorLista");
        QTest::addColumn<OptionalText>("autorEditor");
        QTest::addColumn<OptionalText>("imagen");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("plain");
        const OptionalText none;
        QTest::newRow("por without emphasis is content")
            << "<p>Por la tarde</p>" << none << none << none << "Por la tarde"
            << "Por la tarde";
        // Removing the author paragraph is more lenient than reading the author: "Por: Ana" yields
        // no name, yet the paragraph does not reach the preview or the plain text.
        QTest::newRow("colon after Por: removed, no author")
            << "<p><em>Por: Ana</em></p><p>Texto</p>" << none << none << none << "Texto"
            << "Texto";
        QTest::newRow("capitals") << "<P><EM>POR  ANA </EM></P>\n<P>x</P>" << OptionalText("ANA")
                                  << OptionalText("ANA") << none << "x"
                                  << "x";
        // For display the tags go and the tab and space shrink to one space. For editing both
        // stay, and only the outer spaces and the reference are resolved.
        QTest::newRow("tags inside author")
            << "<p> <em> Por <b>Ana</b>\t P&amp;rez </em> </p>" << OptionalText("Ana P&rez")
            << OptionalText("<b>Ana</b>\t P&rez") << none << ""
            << "";
        // A blank author is no author for display but an empty, present one for editing.
        QTest::newRow("blank author")
            << "<p><em>Por  </em></p><p>x</p>" << none << OptionalText("") << none << "x"
            << "x";
        QTest::newRow("author over two lines is no author but is removed")
            << "<p><em>Por Ana\nPerez</em></p><p>x</p>" << none << none << none << "x"
            << "x";
        // Tag and attribute names match in any case, src need not come first, and its value is
        // decoded. Taking the image out leaves two spaces, which the preview folds into one and
        // the plain text keeps.
        QTest::newRow("first image, single quotes, anywhere")
            << "<p>a <IMG alt='f' SRC='b.jpg?a=1&amp;b=2'> c</p><img src=\"z.jpg\">" << none << none
            << OptionalText("b.jpg?a=1&b=2") << "a c"
            << "a  c";
        QTest::newRow("unquoted src is no image") << "<img src=a.jpg>" << none << none << none << ""
                                                  << "";
        QTest::newRow("image paragraph over lines removed")
            << "<p>\n<img\nsrc=\"a.jpg\"\n/></p>\n<p>x</p>" << none << none << OptionalText("a.jpg") << "x"
            << "x";
        // The plain text turns each <br> into a line break and each paragraph border into a blank
        // line, the form the writer takes; the preview puts single spaces there.
        QTest::newRow("breaks and paragraphs")
            << "<p>Uno<br/>dos<BR >tres</p>\n  <p>cuatro</p>" << none << none << none << "Uno dos tres cuatro"
            << "Uno\ndos\ntres\n\ncuatro";
        // One pass of decoding makes "&lt;" out of "&amp;lt;" and stops there. "&nbsp;" is not
        // among the decoded references and stays as written.
        QTest::newRow("only the five references decoded")
            << "<p>&amp;lt; &nbsp; &#39;</p>" << none << none << none << "&lt; &nbsp; '"
            << "&lt; &nbsp; '";
        QTest::newRow("plain text body")
            << "  solo texto \n aqui " << none << none << none << "solo texto aqui"
            << "solo texto \n aqui";
    }

    void readers()
    {
        QFETCH(QString, body);
        QFETCH(OptionalText, autorLista);
        QFETCH(OptionalText, autorEditor);
        QFETCH(OptionalText, imagen);
        QFETCH(QString, preview);
        QFETCH(QString, plain);
        QCOMPARE(NoticiaBody::extractAutor(body, AutorUse::Display), autorLista);
        QCOMPARE(NoticiaBody::extractAutor(body, AutorUse::Editing), autorEditor);
        QCOMPARE(NoticiaBody::extractFirstImageUrl(body), imagen);
        QCOMPARE(NoticiaBody::extractPreviewContent(body), preview);
        QCOMPARE(NoticiaBody::extractPlainContent(body), plain);
    }

    void formatFecha_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("publication time") << "2024-03-07 18:30:00"
                                          << "07/03/2024";
        QTest::newRow("date only, spaces") << "  2024-03-07  "
                                           << "07/03/2024";
        QTest::newRow("iso with fraction") << "2024-03-07T18:30:00.123456"
                                           << "07/03/2024";
        // The date is the UTC one and not that of the machine's zone, so 23:30Z stays on the 7th
        // wherever the test runs.
        QTest::newRow("utc date kept") << "2024-03-07T23:30:00Z"
                                       << "07/03/2024";
        // 23:30 at two hours behind UTC is 01:30 UTC on the next day, hence the 8th.
        QTest::newRow("offset shown by utc date") << "2024-03-07T23:30:00-02:00"
                                                  << "08/03/2024";
        // Day and month are padded to two digits, the year is not: 0987 becomes 987.
        QTest::newRow("short year") << "0987-01-02"
                                    << "02/01/987";
        QTest::newRow("unreadable") << QString::fromUtf8("  ayer por la mañana ")
                                    << QString::fromUtf8("ayer por la mañana");
        // Month 13 does not roll over into the next year; like other unreadable text, it is
        // returned as it came, apart from trimming.
        QTest::newRow("month out of range") << "2024-13-01"
                                            << "2024-13-01";
        QTest::newRow("empty") << "   "
                               << "";
    }

    void formatFecha()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Fechas::formatFecha(text), expected);
    }

    void publicationTime()
    {
        // A fixed time far from the parsed one, so that a fallback cannot be mistaken for a
        // successful read.
        const QDateTime now(QDate(2030, 1, 2), QTime(3, 4, 5));
        const QDateTime parsed = Fechas::parseDateTime(QStringLiteral("2024-03-07 18:30:05"), now);
        QCOMPARE(parsed, QDateTime(QDate(2024, 3, 7), QTime(18, 30, 5)));
        QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
        QCOMPARE(Fechas::formatPublicadoAt(parsed), QStringLiteral("2024-03-07 18:30:05"));
        QCOMPARE(Fechas::formatPublicadoAtCorto(parsed), QStringLiteral("2024-03-07 18:30"));

        // Only the form with a space and seconds is read here. The "T" form and the bare date,
        // which formatFecha() accepts, fall back to the given time.
        for (const char *unreadable : {"", "2024-03-07T18:30:05", "07/03/2024 18:30:05", "2024-03-07"}) {
            QCOMPARE(Fechas::parseDateTime(QString::fromLatin1(unreadable), now), now);
        }
        // Without a second argument the fallback is the current time. Its exact value cannot be
        // known, so it must lie between two readings of the clock.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime fallback = Fechas::parseDateTime(QString());
        QVERIFY(fallback >= before && fallback <= QDateTime::currentDateTime());
    }
};

QTEST_APPLESS_MAIN(TestNoticiaBody)
#include "tst_noticia_body.moc"
