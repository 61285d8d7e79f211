// The needle meter as the stored design sets it up: its geometry as pure
// functions, and what it draws, read back from its pixels.
#include "Unit1.h"
#include "application.h"

#include <QFile>
#include <QPaintEvent>
#include <QtTest>
#include <cmath>
#include <numbers>

namespace {

// An unreadable resource gives an empty string, which ReadDesign then receives as the design.
QString RealDesign()
{
    QFile file(QStringLiteral(":/designs/TForm1"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts the meter's paints and remembers the last painted rectangle.
struct PaintCounter : QObject
{
    int paints = 0;
    QRect lastRect;
    // Installed on the meter, this sees its events before the meter does. Returning false passes
    // them on, so the counted paints still take place.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastRect = static_cast<QPaintEvent *>(event)->rect();
        }
        return false;
    }
};

// The brightest value of each channel around a point given in widget pixels.
QColor Around(const QImage &image, QPointF point, int reach = 1)
{
    // Widget coordinates are turned into image pixels here, because a grabbed image has more
    // pixels than the widget on a dense screen. The reach is scaled too and rounded up; a reach of
    // 0 stays 0 and reads a single pixel.
    const qreal dpr = image.devicePixelRatio();
    const QPoint centre = (point * dpr).toPoint();
    const int r = int(std::ceil(reach * dpr));
    int red = 0, green = 0, blue = 0;
    for (int y = centre.y() - r; y <= centre.y() + r; ++y)
        for (int x = centre.x() - r; x <= centre.x() + r; ++x)
            if (image.rect().contains(x, y)) {
                // The channels are taken separately, so the result can mix several pixels. That
                // lets a thin, antialiased line be recognised although no single pixel has its
                // full colour. Points beyond the edge of the image are left out.
                const QColor c = image.pixelColor(x, y);
                red = std::max(red, c.red());
                green = std::max(green, c.green());
                blue = std::max(blue, c.blue());
            }
    return QColor(red, green, blue);
}

// Grey of at least moderate brightness: red above 70 and the other channels within 30 of it. Pure
// green or yellow fails. Between this and IsDark lies a gap, so a half-lit pixel counts as
// neither.
bool IsSilverish(const QColor &c) { return c.red() > 70 && std::abs(c.red() - c.blue()) < 30 && std::abs(c.red() - c.green()) < 30; }
bool IsDark(const QColor &c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }

// Points on the needle's line for `position`, inside the face and clear of
// ticks, numbers and caption.
QList<QPointF> NeedlePoints(const MeterGeometry &g, int position)
{
    // Walks outwards from the pivot in steps of 10, from 75 to 175 pixels, and keeps the points
    // inside the face with a margin of 3 for the pixels Around reads beside them.
    QList<QPointF> points;
    const double radians = g.NeedleAngle(position) * std::numbers::pi / 180.0;
    for (double d = 75; d <= 175; d += 10) {
        // Angles run anticlockwise from the right while y grows downwards, hence the minus. At 90
        // degrees and distance 75 the pivot (148, 228) leads to (148, 153).
        const QPointF p = g.Pivot() + QPointF(std::cos(radians) * d, -std::sin(radians) * d);
        if (g.Face().adjusted(3, 3, -3, -3).contains(p))
            points << p;
    }
    return points;
}

} // namespace

// One form is built for the whole run and shared by the tests, so the needle stays where the
// previous test left it. Tests that depend on its position set it first.
class MeterTest : public QObject
{
    Q_OBJECT

    TForm1 *m_form = nullptr;
    // Valid only after initTestCase has read the design, as the field is filled from it.
    TVrMeter *meter() const { return m_form->VrMeter1; }

    QImage render()
    {
        // grab() paints the meter into a pixmap of its own, so the image does not depend on what
        // covers the window.
        return meter()->grab().toImage();
    }

private slots:
    void initTestCase()
    {
        Application->Initialize();
        m_form = new TForm1(Application);
        // The meter exists only once the design has been read. Waiting for exposure matters to the
        // repaint test, since Qt does not paint a widget that is not yet showing.
        m_form->ReadDesign(RealDesign(), QStringLiteral("TForm1"));
        m_form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }

    void cleanupTestCase() { delete m_form; }

    void geometryOfTheDial()
    {
        // The meter is 296 by 208 with a frame of 5, which leaves a face of 286 by 198. The scale
        // spans 100 degrees, from 140 on the left to 40 on the right; its 61 ticks make 60 steps,
        // so tick 30 stands upright at 90.
        const MeterGeometry g = meter()->Geometry();
        QCOMPARE(g.Pivot(), QPointF(148, 228));
        QCOMPARE(g.Radius(), 198.0);
        QCOMPARE(g.Face(), QRectF(5, 5, 286, 198));
        QCOMPARE(g.TickAngle(0), 140.0);
        QCOMPARE(g.TickAngle(30), 90.0);
        QCOMPARE(g.TickAngle(60), 40.0);
        int longTicks = 0;
        for (int t = 0; t < 61; ++t) {
            longTicks += g.IsLongTick(t);
            const QLineF tick = g.Tick(t);
            // A tick starts on the arc and is 8 or 5 pixels long. Rounding takes away the small
            // errors of the trigonometry.
            QCOMPARE(qRound(QLineF(g.Pivot(), tick.p1()).length()), 198);
            QCOMPARE(qRound(tick.length()), g.IsLongTick(t) ? 8 : 5);
            // The stored 60 and 25 percent of 60 steps are 36 and 15, so the zones change at tick
            // 36 and tick 51.
            QCOMPARE(g.TickZone(t), t <= 35 ? 0 : t <= 50 ? 1 : 2);
        }
        QCOMPARE(longTicks, 13);

        // Eleven numbers divide 255 into steps of 25.5, and halves go to the even neighbour: 25.5
        // becomes 26 but 76.5 becomes 76. Each number stands six ticks after the one before.
        const QList<int> numbers = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255};
        QCOMPARE(g.LabelCount(), 11);
        for (int k = 0; k < 11; ++k) {
            QCOMPARE(g.LabelValue(k), numbers[k]);
            QCOMPARE(g.LabelTick(k), 6 * k);
        }
        QCOMPARE(g.NeedleAngle(0), 140.0);
        QCOMPARE(g.NeedleAngle(255), 40.0);
        QVERIFY(qFuzzyCompare(g.NeedleAngle(128), 140.0 - 100.0 * 128 / 255));
        QCOMPARE(qRound(QLineF(g.Pivot(), g.NeedleEnd(77)).length()), 198);
        QCOMPARE(g.ClampPosition(-128), 0);
        QCOMPARE(g.ClampPosition(300), 255);
    }

    void needleRepaintCoversOldAndNewWithFewRectangles()
    {
        const MeterGeometry g = meter()->Geometry();
        // toAlignedRect() rounds outwards to whole pixels, so no part of a strip is lost at its
        // edges.
        auto strips = [&](int position) {
            std::vector<QRect> rects;
            for (const QRectF &strip : g.NeedleStrips(position, 1, 2))
                rects.push_back(strip.toAlignedRect());
            return rects;
        };
        for (int position : {0, 100, 128, 255}) {
            const std::vector<QRectF> pieces = g.NeedleStrips(position, 1, 2);
            QCOMPARE(pieces.size(), size_t(2));
            // Together the strips hold the needle's whole visible length.
            QRectF both = pieces[0] | pieces[1];
            // One pixel of slack on each side allows for the rounding of the two boxes.
            QVERIFY(both.adjusted(-1, -1, 1, 1).contains(g.NeedleBounds(position, 1)));
        }
        // A small move: one box per strip.
        const std::vector<QRect> small = NeedleRepaintRects(strips(100), strips(101));
        // Old and new strips nearly coincide here, so each pair joins into one box. The loop below
        // makes sure that joining did not drop any of the old needle, which would otherwise stay
        // visible.
        QCOMPARE(small.size(), size_t(2));
        for (const QRect &r : strips(100))
            QVERIFY(small[0].contains(r) || small[1].contains(r));
        // A jump across the dial: the old and new strips stay apart.
        const std::vector<QRect> jump = NeedleRepaintRects(strips(0), strips(255));
        // The two positions are 100 degrees apart. Joined boxes would cover much of the dial
        // between them and repaint it for nothing.
        QCOMPARE(jump.size(), size_t(4));
        // A needle that shows nowhere adds nothing.
        QCOMPARE(NeedleRepaintRects({}, strips(5)).size(), size_t(2));
    }

    void everyNumberStandsWholeInsideTheFace()
    {
        const MeterGeometry g = meter()->Geometry();
        // The stored font height of -15 means characters 15 pixels high, so the test measures with
        // that size to get the same boxes as the meter at design scale.
        QFont font = meter()->Font()->ToQFont();
        font.setPixelSize(15);
        const QFontMetricsF real(font);
        const QImage image = render();
        for (int k = 0; k < g.LabelCount(); ++k) {
            const QString text = QString::number(g.LabelValue(k));
            const QSizeF size(real.horizontalAdvance(text), real.height());
            const QRectF rect = g.LabelRect(k, size);
            QVERIFY2(g.Face().contains(rect), qPrintable(text));
            QRectF centred(QPointF(0, 0), size);
            centred.moveCenter(g.LabelAnchor(k));
            // Only the numbers that would leave the face are moved.
            QCOMPARE(rect == centred, g.Face().contains(centred));
            // And each is drawn: silver pixels inside its box.
            int lit = 0;
            // A reach of 0 reads one pixel at a time, so one bright pixel is not counted again for
            // its neighbours.
            for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
                for (int x = int(rect.left()); x < int(rect.right()); ++x)
                    lit += IsSilverish(Around(image, QPointF(x + 0.5, y + 0.5), 0));
            QVERIFY2(lit >= 4, qPrintable(QStringLiteral("number %1 shows %2 lit pixels").arg(text).arg(lit)));
        }
        QVERIFY(!g.Face().contains(QRectF(g.LabelAnchor(0), QSizeF(1, 1)))); // 0 had to move in
    }

    // The second column is a position where the needle must not be seen; its line is checked to be
    // dark.
    void theNeedlePointsAtThePosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("elsewhere");
        QTest::newRow("0") << 0 << 255;
        QTest::newRow("128") << 128 << 0;
        QTest::newRow("255") << 255 << 128;
    }

    void theNeedlePointsAtThePosition()
    {
        QFETCH(int, position);
        QFETCH(int, elsewhere);
        meter()->SetPosition(position);
        const QImage image = render();
        const MeterGeometry g = meter()->Geometry();
        const QList<QPointF> on = NeedlePoints(g, position);
        // Also guards the loop below, which would pass without checking anything if the list were
        // empty.
        QVERIFY(on.size() >= 5); // the needle shows, even at the ends of the scale
        for (const QPointF &p : on)
            QVERIFY2(IsSilverish(Around(image, p)), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        for (const QPointF &p : NeedlePoints(g, elsewhere))
            QVERIFY2(IsDark(Around(image, p)), qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }

    void ticksTakeTheirZoneColour()
    {
        // Parks the needle at 140 degrees. Tick 3, the first one checked, is at 135, far enough
        // away for the silver needle not to spoil its colour.
        meter()->SetPosition(0);
        const QImage image = render();
        const MeterGeometry g = meter()->Geometry();
        QFont font = meter()->Font()->ToQFont();
        font.setPixelSize(15);
        const QFontMetricsF metrics(font);
        for (int t = 3; t <= 57; ++t) {
            const QLineF tick = g.Tick(t);
            // The numbers moved in at the ends of the scale stand over the outermost ticks.
            bool underNumber = false;
            for (int k = 0; k < g.LabelCount(); ++k) {
                const QString text = QString::number(g.LabelValue(k));
                // The box is widened by 2 pixels because the colour is read from around the tick,
                // where the edge of a number would already show.
                underNumber |= g.LabelRect(k, QSizeF(metrics.horizontalAdvance(text), metrics.height()))
                                   .adjusted(-2, -2, 2, 2)
                                   .contains(tick.pointAt(0.5));
            }
            if (underNumber)
                continue;
            const QColor c = Around(image, tick.pointAt(0.5));
            const char *zone = g.TickZone(t) == 0 ? "green" : g.TickZone(t) == 1 ? "yellow" : "red";
            bool ok = false;
            // The limits are well below the full colours, since a thin tick on black is dimmed by
            // antialiasing; the low limits on the other channels keep the zones apart.
            if (g.TickZone(t) == 0)
                ok = c.green() > 60 && c.red() < 40 && c.blue() < 40;
            else if (g.TickZone(t) == 1)
                ok = c.red() > 100 && c.green() > 100 && c.blue() < 60;
            else
                ok = c.red() > 100 && c.green() < 50 && c.blue() < 50;
            QVERIFY2(ok, qPrintable(QStringLiteral("tick %1 should be %2, is %3").arg(t).arg(zone).arg(c.name())));
        }
    }

    void theFrameAndTheCaption()
    {
        const QImage image = render();
        const qreal dpr = image.devicePixelRatio();
        const QColor highlight = Graphics::ColorToQColor(clBtnHighlight);
        const QColor shadow = Graphics::ColorToQColor(clBtnShadow);
        const int y = 100, w = meter()->width();
        // Reads one row across the frame, at widget pixel x counted from the left. The half pixel
        // aims at the middle of that pixel: with a density of 2, x = 3 gives image column 7.
        auto at = [&](int x) { return image.pixelColor(QPoint(int((x + 0.5) * dpr), int(y * dpr))); };
        // Outline, raised band, sunken band of two, black band: left edge, then right edge.
        const QList<QColor> left = {Qt::black, highlight, shadow, shadow, Qt::black};
        const QList<QColor> right = {Qt::black, shadow, highlight, highlight, Qt::black};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(at(i).rgb(), left[i].rgb());
            QCOMPARE(at(w - 1 - i).rgb(), right[i].rgb());
        }
        const MeterGeometry g = meter()->Geometry();
        QFont font = meter()->Font()->ToQFont();
        font.setPixelSize(15);
        const QFontMetricsF metrics(font);
        const QRectF caption = g.CaptionRect(QSizeF(metrics.horizontalAdvance(QStringLiteral("ADC Value")), metrics.height()));
        // The face ends at 5 + 198 = 203 and the caption stands 10 above that, centred on the
        // pivot's x of 148.
        QCOMPARE(caption.bottom(), 203.0 - 10.0);
        QCOMPARE(caption.center().x(), 148.0);
        int lit = 0;
        for (int yy = int(caption.top()); yy < int(caption.bottom()); ++yy)
            for (int x = int(caption.left()); x < int(caption.right()); ++x)
                lit += IsSilverish(Around(image, QPointF(x + 0.5, yy + 0.5), 0));
        QVERIFY(lit > 30);
    }

    void positionRedrawsOnlyOnChangeAndBeforeReturning()
    {
        // Gives the test a known position and lets paints still waiting finish before the counter
        // is installed; otherwise they would be counted as caused by the steps below.
        meter()->SetPosition(10);
        QCoreApplication::processEvents();
        PaintCounter counter;
        meter()->installEventFilter(&counter);
        int paintsWhenChanged = -1;
        // Notes how many paints had happened when the signal came. The start value of -1 tells "no
        // signal" apart from "signal before any paint".
        auto connection = connect(meter(), &TVrMeter::OnChange, this, [&] { paintsWhenChanged = counter.paints; });
        QSignalSpy changes(meter(), &TVrMeter::OnChange);

        meter()->SetPosition(10);
        QCOMPARE(counter.paints, 0);
        QCOMPARE(changes.count(), 0);

        meter()->SetPosition(200);
        QCOMPARE(counter.paints, 1);       // painted before the assignment returned
        QCOMPARE(paintsWhenChanged, 1);    // and before OnChange
        QCOMPARE(changes.count(), 1);
        QVERIFY(counter.lastRect != meter()->rect()); // only the needle's strips
        // A repaint that was merely queued would arrive now, so the count staying at 1 shows that
        // the change is drawn once.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);

        meter()->SetPosition(200);
        QCOMPARE(counter.paints, 1);
        QCOMPARE(changes.count(), 1);
        // The lambda refers to local variables and the meter outlives this test, so the connection
        // has to go before they do.
        disconnect(connection);
        meter()->removeEventFilter(&counter);
    }

    void positionIsClamped_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("-128") << -128 << 0;
        // The extreme values show that clamping does not overflow on the way.
        QTest::newRow("minimum int") << std::numeric_limits<int>::min() << 0;
        QTest::newRow("256") << 256 << 255;
        QTest::newRow("maximum int") << std::numeric_limits<int>::max() << 255;
        QTest::newRow("128") << 128 << 128;
    }

    void positionIsClamped()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        // Starts from a value that no row expects. Without it, a row that should end at 0 could
        // pass on the 0 left by the row before.
        meter()->SetPosition(77);
        meter()->SetPosition(value);
        QCOMPARE(meter()->Position(), expected);
    }

    void drawsAtTheScreensPixelDensity()
    {
        const QImage image = render();
        // The variable is set from outside for a run at double density; this makes sure it took
        // effect, as the comparisons below also hold at density 1.
        if (qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2)
            QCOMPARE(meter()->devicePixelRatioF(), 2.0);
        QCOMPARE(image.devicePixelRatio(), meter()->devicePixelRatioF());
        // The image is measured in device pixels: 296 by 208 at density 1, 592 by 416 at density
        // 2.
        QCOMPARE(image.size(), (QSizeF(meter()->size()) * meter()->devicePixelRatioF()).toSize());
    }
};

QTEST_MAIN(MeterTest)
#include "tst_meter.moc"
