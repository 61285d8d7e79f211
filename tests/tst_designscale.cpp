// Design pixels are pixels of a 120 dpi screen; this is the factor the
// window, its controls and fonts are scaled by on the screen at hand.
#include "designscale.h"

#include <QtTest>

class DesignScaleTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected factor is the chosen density divided by 120: 96 gives 0.8, 144 gives 1.2 and
    // 192 gives 1.6. A measured 119.97 must give exactly 1.0, not 0.99975. Zero or 5000 is no
    // usable measurement, so the logical 96 counts.
    void factor_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<double>("logical");
        QTest::addColumn<double>("physical");
        QTest::addColumn<double>("expected");
        QTest::newRow("Xvfb -dpi 120") << "xcb" << 96.0 << 119.97 << 1.0;
        QTest::newRow("96 dpi monitor") << "xcb" << 96.0 << 96.0 << 0.8;
        QTest::newRow("Xft.dpi 144 wins over the monitor") << "xcb" << 144.0 << 96.0 << 1.2;
        QTest::newRow("Xft.dpi 192") << "xcb" << 192.0 << 190.0 << 1.6;
        QTest::newRow("density unknown") << "xcb" << 96.0 << 0.0 << 0.8;
        QTest::newRow("implausible density") << "wayland" << 96.0 << 5000.0 << 0.8;
        QTest::newRow("offscreen draws at design size") << "offscreen" << 96.0 << 96.0 << 1.0;
        QTest::newRow("minimal draws at design size") << "minimal" << 72.0 << 72.0 << 1.0;
    }

    void factor()
    {
        QFETCH(QString, platform);
        QFETCH(double, logical);
        QFETCH(double, physical);
        QFETCH(double, expected);
        QCOMPARE(DesignScaleFor(platform, logical, physical), expected);
    }

    // Lengths go to the nearest whole pixel: 539 * 0.8 = 431.2 becomes 431, and 539 * 1.25 =
    // 673.75 becomes 674.
    void scaledLengthsRound()
    {
        SetDesignScale(0.8);
        QCOMPARE(Scaled(539), 431);
        QCOMPARE(Scaled(350), 280);
        QCOMPARE(Scaled(14), 11);
        SetDesignScale(1.25);
        QCOMPARE(Scaled(539), 674);
        // The scale is shared by later callers of Scaled(), so the last step also puts it back to
        // design size.
        SetDesignScale(1.0);
        QCOMPARE(Scaled(539), 539);
    }
};

QTEST_MAIN(DesignScaleTest)
#include "tst_designscale.moc"
