/*
 * Pins down the arithmetic behind two ways of scrolling text that is too wide: a sweep that goes
 * to the end and back with pauses, and a loop that steps on and wraps. The rules get elapsed time,
 * widths and offsets as plain numbers, so no test waits or draws anything. Most tests are tables:
 * Qt Test runs the function once for each row of its _data partner, and the column names and types
 * there must match the QFETCH calls.
 */
#include "widgets/marquee_rules.h"

#include <QTest>

#include <limits>

class TestMarqueeRules : public QObject
{
    Q_OBJECT

private:
    MarqueeRules m_rules;

private Q_SLOTS:
    void overflowThresholds_data()
    {
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<bool>("moves");
        QTest::newRow("fits") << 0.0 << false;
        // The limit itself does not count as overflow: 8.0 stays still and 8.01 moves, in both
        // modes.
        QTest::newRow("8 pixels over: still") << 8.0 << false;
        QTest::newRow("just over 8") << 8.01 << true;
        QTest::newRow("far over") << 240.0 << true;
    }

    void overflowThresholds()
    {
        QFETCH(qreal, extent);
        QFETCH(bool, moves);
        QCOMPARE(m_rules.autoSweeps(extent), moves);
        QCOMPARE(m_rules.loopRuns(extent), moves);
    }

    void autoCycle_data()
    {
        QTest::addColumn<qreal>("elapsedMs");
        QTest::addColumn<qreal>("offset");
        // pause 900, sweep 2200, extent 100: a 6200 ms cycle.
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("end of the first pause") << 899.0 << 0.0;
        // 550 of 2200 ms is a quarter of the time but only about 12.9 of 100 pixels, so the sweep
        // is eased, not linear.
        QTest::newRow("a quarter into the sweep") << 900.0 + 550 << 12.91619310473198;
        QTest::newRow("half-way") << 900.0 + 1100 << 50.0;
        QTest::newRow("end of the sweep") << 3100.0 << 100.0;
        QTest::newRow("the second pause") << 3999.0 << 100.0;
        // The way back starts at 900 + 2200 + 900 = 4000 ms and mirrors the way out, hence 100
        // minus the same offset.
        QTest::newRow("a quarter back") << 4000.0 + 550 << 100 - 12.91619310473198;
        // A linear sweep would still be about 0.045 away 1 ms before the end, beyond the 1e-3
        // tolerance; the curve has to flatten out here.
        QTest::newRow("almost back") << 6199.0 << 0.0;
        QTest::newRow("next cycle") << 6200.0 + 450 << 0.0;
        // 9080 ms is 2880 ms into the second cycle, so 1980 of 2200 ms, or nine tenths, of its
        // sweep has passed.
        QTest::newRow("next cycle's sweep") << 6200.0 + 900 + 1980 << 98.02775464516889;
    }

    void autoCycle()
    {
        QFETCH(qreal, elapsedMs);
        QFETCH(qreal, offset);
        // Two pauses and two sweeps: 2 × (900 + 2200) = 6200.
        QCOMPARE(m_rules.autoCycle(900, 2200), 6200);
        QVERIFY2(qAbs(m_rules.autoOffset(elapsedMs, 900, 2200, 100) - offset) < 1e-3,
                 qPrintable(QString::number(m_rules.autoOffset(elapsedMs, 900, 2200, 100))));
    }

    void loopCopiesOnlyBeyondTwoPixels_data()
    {
        QTest::addColumn<qreal>("textWidth");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<bool>("copies");
        QTest::newRow("fits") << 80.0 << 100.0 << false;
        QTest::newRow("2 pixels wider: plain, clipped") << 102.0 << 100.0 << false;
        QTest::newRow("more than 2 wider") << 102.5 << 100.0 << true;
        // Neither an infinite nor a NaN width is a limit the text could exceed, so even 5000
        // pixels get no copies.
        QTest::newRow("unbounded room") << 5000.0 << std::numeric_limits<qreal>::infinity() << false;
        QTest::newRow("no room known") << 5000.0 << std::numeric_limits<qreal>::quiet_NaN() << false;
    }

    void loopCopiesOnlyBeyondTwoPixels()
    {
        QFETCH(qreal, textWidth);
        QFETCH(qreal, room);
        QFETCH(bool, copies);
        QCOMPARE(m_rules.loopShowsCopies(textWidth, room), copies);
    }

    void loopTextIsTrimmed()
    {
        QCOMPARE(m_rules.loopText(QStringLiteral("  Cattleya trianae \t")),
                 QStringLiteral("Cattleya trianae"));
        // QString compares null and empty as equal, so either result passes.
        QCOMPARE(m_rules.loopText(QStringLiteral("   ")), QString());
    }

    void loopStepsAFixedDistanceAndWrapsByHalfTheExtent_data()
    {
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<qreal>("next");
        // A tick counts as 0.016 s whatever time has really passed: 28 × 0.016 = 0.448.
        QTest::newRow("velocity 28: 0.448 per tick") << 28.0 << 0.0 << 300.0 << 0.448;
        QTest::newRow("mid-way") << 28.0 << 100.0 << 300.0 << 100.448;
        // 149.8 + 0.448 = 150.248, past half of 300, so 150 is taken off and the remainder of
        // 0.248 is kept.
        QTest::newRow("passing half wraps back by half") << 28.0 << 149.8 << 300.0 << 0.248;
        QTest::newRow("reaching half exactly wraps to 0") << 62.5 << 149.0 << 300.0 << 0.0;
        QTest::newRow("no extent: stays") << 28.0 << 3.0 << 0.0 << 3.0;
        QTest::newRow("negative extent: stays") << 28.0 << 3.0 << -10.0 << 3.0;
    }

    void loopStepsAFixedDistanceAndWrapsByHalfTheExtent()
    {
        QFETCH(qreal, velocity);
        QFETCH(qreal, offset);
        QFETCH(qreal, extent);
        QFETCH(qreal, next);
        const qreal step = m_rules.loopStep(velocity);
        // An absolute tolerance, because a relative one leaves no room for rounding where 0 is
        // expected.
        QVERIFY(qAbs(m_rules.loopNextOffset(offset, step, extent) - next) < 1e-9);
    }
};

QTEST_MAIN(TestMarqueeRules)
#include "tst_marquee_rules.moc"
