/*
 * Checks the arithmetic behind a photo grid: how many photos are visible, page numbers, column
 * counts, tile widths and the width to decode images at. The rule functions take plain numbers and
 * are checked through tables: a slot ending in _data fills rows, and Qt Test runs the slot of the
 * same name once for each row. The last two slots set widths on a PhotoGridLayout and read back
 * the results, so they check that the limits, margins and gaps are combined in the right order.
 */
#include "fotos/photo_grid_layout.h"
#include "fotos/photo_grid_rules.h"

#include <QTest>

class TestPhotoGridRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paging_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QList<int>>("visibleAfterEachPress");
        QTest::addColumn<QStringList>("labels");
        // An empty label stands for nothing left to load, so an empty grid gets the same label as
        // a fully shown one.
        QTest::newRow("none") << 0 << QList<int>{0} << QStringList{""};
        QTest::newRow("5") << 5 << QList<int>{5} << QStringList{""};
        QTest::newRow("exactly 12") << 12 << QList<int>{12} << QStringList{""};
        // The label counts what is still hidden, 13 - 12 = 1, and the next step stops at 13
        // instead of going on to 24.
        QTest::newRow("13") << 13 << QList<int>{12, 13} << QStringList{"Cargar mas (1)", ""};
        QTest::newRow("30") << 30 << QList<int>{12, 24, 30}
                            << QStringList{"Cargar mas (18)", "Cargar mas (6)", ""};
    }

    void paging()
    {
        QFETCH(int, photos);
        QFETCH(QList<int>, visibleAfterEachPress);
        QFETCH(QStringList, labels);
        qsizetype visible = PhotoGridRules::initialVisible(photos);
        // Both lists are indexed by the same i, so a row needs one label for each visible count.
        // The last pass also presses once when everything is already shown, which is what the
        // check after the loop relies on.
        for (qsizetype i = 0; i < visibleAfterEachPress.size(); ++i) {
            QCOMPARE(visible, visibleAfterEachPress[i]);
            QCOMPARE(PhotoGridRules::loadMoreLabel(visible, photos), labels[i]);
            visible = PhotoGridRules::nextVisible(visible, photos);
        }
        QCOMPARE(visible, photos); // one more press changes nothing
    }

    void pages_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPage");
        // With no photos there are zero pages, yet the clamped page is still 0, never -1.
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("50") << 50 << 1 << 0;
        QTest::newRow("51") << 51 << 2 << 1;
        QTest::newRow("150") << 150 << 3 << 2;
    }

    void pages()
    {
        QFETCH(int, photos);
        QFETCH(int, pages);
        QFETCH(int, lastPage);
        QCOMPARE(PhotoGridRules::pageCount(photos, PhotoGridRules::galleryPageSize), pages);
        // 99 lies past the last page of every row, so the result is that row's last index; for 51
        // photos at 50 a page it is 1.
        QCOMPARE(PhotoGridRules::clampPage(99, photos, PhotoGridRules::galleryPageSize), lastPage);
        QCOMPARE(PhotoGridRules::clampPage(-1, photos, PhotoGridRules::galleryPageSize), 0);
        // Page indexes start at 0 while the label counts from 1.
        QCOMPARE(PhotoGridRules::pageLabel(0, 2), QStringLiteral("Pagina 1 de 2"));
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("columns");
        QTest::newRow("500") << 500.0 << 4 << 2;
        // A step's upper limit still belongs to the smaller count: 600 gives 2 columns and 601
        // gives 3, and likewise at 800 and 801.
        QTest::newRow("600") << 600.0 << 4 << 2;
        QTest::newRow("601") << 601.0 << 4 << 3;
        QTest::newRow("700") << 700.0 << 4 << 3;
        QTest::newRow("800") << 800.0 << 4 << 3;
        QTest::newRow("801") << 801.0 << 4 << 4;
        QTest::newRow("1000") << 1000.0 << 4 << 4;
        QTest::newRow("1500, capped at 4") << 1500.0 << 4 << 4;
        // The steps at 1100 and 1400 show only when the cap allows more than 4 columns.
        QTest::newRow("gallery 600") << 600.0 << 6 << 2;
        QTest::newRow("gallery 1100") << 1100.0 << 6 << 4;
        QTest::newRow("gallery 1101") << 1101.0 << 6 << 5;
        QTest::newRow("gallery 1400") << 1400.0 << 6 << 5;
        QTest::newRow("gallery 1401") << 1401.0 << 6 << 6;
    }

    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, maxColumns);
        QFETCH(int, columns);
        QCOMPARE(PhotoGridRules::columnsFor(width, maxColumns), columns);
    }

    void decodeWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<int>("expected");
        // (1000 - 48 - 42) / 4 = 227.5 -> rounds half away from zero
        QTest::newRow("wide, 1x") << 1000.0 << 24.0 << 1.0 << 228;
        // The ratio is applied before rounding: 227.5 * 2 = 455, whereas rounding the tile to 228
        // first would give 456.
        QTest::newRow("wide, 2x") << 1000.0 << 24.0 << 2.0 << 455;
        // (400 - 32 - 14) / 2 = 177 -> raised to the minimum
        QTest::newRow("narrow, below minimum") << 400.0 << 16.0 << 1.0 << 180;
        // (1100 - 48 - 42) / 4 = 252.5 * 3 = 757.5 -> capped
        QTest::newRow("capped at 720") << 1100.0 << 24.0 << 3.0 << 720;
        // (700 - 32 - 28) / 3 = 213.33 * 1.5 = 320
        QTest::newRow("fractional ratio") << 700.0 << 16.0 << 1.5 << 320;
    }

    void decodeWidth()
    {
        QFETCH(double, available);
        QFETCH(double, margin);
        QFETCH(double, dpr);
        QFETCH(int, expected);
        // The tile stays a fraction here, so that decodeWidth is the one place that rounds.
        const double tile =
            PhotoGridRules::tileWidth(available, margin, PhotoGridRules::columnsFor(available));
        QCOMPARE(PhotoGridRules::decodeWidth(tile, dpr), expected);
    }

    void layoutUsesThePaneLimitAndTheWindowMargin()
    {
        PhotoGridLayout layout;
        layout.setAvailableWidth(1500); // wider than the pane: treated as 1100
        layout.setWindowWidth(1500);
        QCOMPARE(layout.columns(), 4);
        QCOMPARE(layout.margin(), 24.0);
        // Two margins of 24 and three gaps of 14 come off the pane's 1100, leaving 1010 / 4 =
        // 252.5.
        QCOMPARE(layout.tileSize(), (1100.0 - 48 - 42) / 4);
        QCOMPARE(layout.cacheExtent(), 350);
        QCOMPARE(layout.decodeWidth(), 253);
        layout.setDevicePixelRatio(2);
        // 252.5 * 2 is exactly 505; doubling the 253 above would give 506.
        QCOMPARE(layout.decodeWidth(), 505);
        layout.setWindowWidth(480);
        layout.setAvailableWidth(480);
        QCOMPARE(layout.columns(), 2);
        QCOMPARE(layout.margin(), 16.0);
        // The narrow window keeps the wide gap of 14 until a narrow spacing is set.
        QCOMPARE(layout.spacing(), 14.0);
        QCOMPARE(layout.cacheExtent(), 220);
        layout.setNarrowSpacing(8); // the entry page's narrow grid
        QCOMPARE(layout.spacing(), 8.0);
        QCOMPARE(layout.tileSize(), (480.0 - 32 - 8) / 2);
        // Only the window width changes, the available width stays 480: the window alone decides
        // whether the narrow spacing applies.
        layout.setWindowWidth(700);
        QCOMPARE(layout.spacing(), 14.0);
    }

    // The gallery counts its columns on the whole width, while its content stops at 1200: six narrower
    // tiles inside the capped column.
    void galleryLayoutCountsColumnsOnTheWholeWidth()
    {
        PhotoGridLayout layout;
        layout.setMaxContentWidth(1200);
        layout.setMaxColumns(6);
        layout.setWindowWidth(1600);
        layout.setAvailableWidth(1600);
        QCOMPARE(layout.gridWidth(), 1200.0);
        // 1600 is above the 1400 step, so 6 columns; counted on the capped 1200 it would be 5.
        QCOMPARE(layout.columns(), 6);
        QCOMPARE(layout.tileSize(), (1200.0 - 48 - 5 * 14) / 6);
    }
};

QTEST_GUILESS_MAIN(TestPhotoGridRules)
#include "tst_photo_grid_rules.moc"
