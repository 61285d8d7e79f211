// The lamp: where glyph and caption stand, what the glyph shows in each
// state, and that a click raises OnClick without toggling the lamp itself.
#include "application.h"
#include "vrcheckled.h"

#include <QtTest>

class CheckLedTest : public QObject
{
    Q_OBJECT

    struct Lamp
    {
        // Must stay declared before lamp, whose initializer takes its address.
        QWidget window;
        TVrCheckLed *lamp = new TVrCheckLed(&window);
        Lamp()
        {
            window.resize(200, 60);
            lamp->SetBounds(10, 10, 154, 31);
            lamp->SetCaption(QStringLiteral("bit 0"));
            window.show();
        }
        // Each call renders the lamp afresh, so an image taken earlier keeps showing the earlier
        // state.
        QImage image() const { return lamp->grab().toImage(); }
        QColor at(QPoint p) const { return image().pixelColor(p); }
    };

private slots:
    void initTestCase() { Application->Initialize(); }

    void layout_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QRect>("glyph");
        QTest::addColumn<QRect>("caption");
        // A 154 by 31 lamp, a 20 by 13 glyph, a 30 by 16 caption, 5 apart.
        QTest::newRow("centred, glyph left") << -1 << int(ImageLeft) << QRect(49, 9, 20, 13) << QRect(74, 7, 30, 16);
        // Glyph, gap and caption are 20 + 5 + 30 = 55 wide, so the group starts at (154 - 55) / 2
        // = 49. With the glyph on the right, the caption takes 49 and the glyph 49 + 30 + 5 = 84.
        // Vertically each is centred by itself: (31 - 13) / 2 = 9 and (31 - 16) / 2 = 7.
        QTest::newRow("centred, glyph right") << -1 << int(ImageRight) << QRect(84, 9, 20, 13) << QRect(49, 7, 30, 16);
        // A margin of -1 centres the group; 4 puts the glyph 4 from the left edge and the caption
        // at 4 + 20 + 5 = 29.
        QTest::newRow("margin 4, glyph left") << 4 << int(ImageLeft) << QRect(4, 9, 20, 13) << QRect(29, 7, 30, 16);
        // Here the margin counts from the right edge: 154 - 4 - 20 = 130 for the glyph, and 130 -
        // 5 - 30 = 95 for the caption.
        QTest::newRow("margin 4, glyph right") << 4 << int(ImageRight) << QRect(130, 9, 20, 13) << QRect(95, 7, 30, 16);
    }

    void layout()
    {
        QFETCH(int, margin);
        QFETCH(int, layout);
        QFETCH(QRect, glyph);
        QFETCH(QRect, caption);
        // Called with a fixed caption size, so the expected numbers do not depend on the fonts
        // installed.
        const CheckLedLayout result = LayoutCheckLed(QSize(154, 31), QSize(20, 13), QSize(30, 16), 5, margin,
                                                     TVrImageTextLayout(layout));
        QCOMPARE(result.glyph, glyph);
        QCOMPARE(result.caption, caption);
    }

    void glyphShowsTheState()
    {
        Lamp l;
        const QRect glyph = l.lamp->CurrentLayout().glyph;
        QCOMPARE(glyph.size(), QSize(20, 13));
        const QColor highlight = Graphics::ColorToQColor(clBtnHighlight);
        const QColor shadow = Graphics::ColorToQColor(clBtnShadow);

        // Off: green fill, raised outer edge (light top-left, dark bottom-right).
        QImage off = l.image();
        QCOMPARE(off.pixelColor(glyph.center()).rgb(), QColor(0, 128, 0).rgb());
        QCOMPARE(off.pixelColor(glyph.topLeft()).rgb(), highlight.rgb());
        // Looser than the other checks: the corner need only be darker than the highlight.
        QVERIFY(off.pixelColor(glyph.bottomRight()).lightness() < highlight.lightness());

        QSignalSpy changes(l.lamp, &TVrCheckLed::OnChange);
        l.lamp->SetChecked(true);
        QCOMPARE(changes.count(), 1);
        // On: lime fill, sunken outer edge; drawn before the assignment returned.
        QImage on = l.image();
        QCOMPARE(on.pixelColor(glyph.center()).rgb(), QColor(0, 255, 0).rgb());
        QCOMPARE(on.pixelColor(glyph.topLeft()).rgb(), shadow.rgb());
        QCOMPARE(on.pixelColor(glyph.bottomRight()).rgb(), highlight.rgb());
        // Assigning the value it already has raises no second OnChange.
        l.lamp->SetChecked(true);
        QCOMPARE(changes.count(), 1);

        // The caption is drawn right of the glyph, in the window's text colour.
        int dark = 0;
        const QRect caption = l.lamp->CurrentLayout().caption;
        // QRect's right() is the last column inside, so the caption begins one further plus the
        // default spacing of 5.
        QVERIFY(caption.left() == glyph.right() + 1 + 5);
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                dark += on.pixelColor(x, y).lightness() < 100;
        // Counts dark pixels rather than comparing shapes, so the check holds for different fonts.
        QVERIFY(dark > 20);
    }

    void hoverOverAnOffGlyphShowsACheckerboard()
    {
        Lamp l;
        const QRect glyph = l.lamp->CurrentLayout().glyph;
        const QPoint centre = glyph.center();
        QTest::mouseMove(l.lamp, centre);
        // The move reaches the lamp through the event loop, so the state is polled for.
        QTRY_VERIFY(l.lamp->Hovered());
        const QImage image = l.image();
        const QColor a = image.pixelColor(centre), b = image.pixelColor(centre + QPoint(1, 0)),
                     c = image.pixelColor(centre + QPoint(1, 1));
        QVERIFY(a != b);
        // On a checkerboard the diagonal neighbour matches and the one beside it differs. Either
        // colour may fall on the centre, so the next check accepts both arrangements.
        QCOMPARE(a, c);
        QVERIFY((a.rgb() == QColor(0, 128, 0).rgb() && b.rgb() == QColor(0, 255, 0).rgb())
                || (a.rgb() == QColor(0, 255, 0).rgb() && b.rgb() == QColor(0, 128, 0).rgb()));
        // Over the caption the glyph is plain again.
        QTest::mouseMove(l.lamp, l.lamp->CurrentLayout().caption.center());
        QTRY_VERIFY(!l.lamp->Hovered());
        QCOMPARE(l.image().pixelColor(centre).rgb(), QColor(0, 128, 0).rgb());
    }

    void aClickRaisesOnClickAndLeavesTheStateToTheHandler_data()
    {
        QTest::addColumn<QString>("region");
        QTest::newRow("glyph") << "glyph";
        QTest::newRow("caption") << "caption";
        QTest::newRow("empty part") << "empty";
    }

    void aClickRaisesOnClickAndLeavesTheStateToTheHandler()
    {
        QFETCH(QString, region);
        Lamp l;
        const CheckLedLayout layout = l.lamp->CurrentLayout();
        // The point (2, 15) lies near the left edge, clear of the centred glyph and caption.
        const QPoint point = region == QLatin1String("glyph")     ? layout.glyph.center()
                             : region == QLatin1String("caption") ? layout.caption.center()
                                                                  : QPoint(2, 15);
        QSignalSpy clicks(l.lamp, &TVrCheckLed::OnClick);
        QTest::mouseClick(l.lamp, Qt::LeftButton, {}, point);
        QCOMPARE(clicks.count(), 1);
        // No handler is connected that would change Checked, so a lamp that toggled itself would
        // show up here.
        QVERIFY(!l.lamp->Checked());
        // Pressed on the lamp, released outside it: no click.
        QTest::mousePress(l.lamp, Qt::LeftButton, {}, point);
        QTest::mouseRelease(l.lamp, Qt::LeftButton, {}, QPoint(-20, -20));
        // Still the one click from before; the release outside added none.
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!l.lamp->hasFocus());
    }

    void radioStyleTurnsItsSiblingsOff()
    {
        // Declared before the lamps and so destroyed after them; a Qt parent that went first would
        // delete children living on the stack.
        QWidget window;
        TVrCheckLed a(&window), b(&window), c(&window);
        for (TVrCheckLed *lamp : {&a, &b})
            lamp->SetCheckStyle(csRadioButton);
        // Switched on before the radio lamps, so that either of them wrongly clearing it would be
        // seen at the end.
        c.SetChecked(true); // a checkbox-style lamp is independent
        a.SetChecked(true);
        // b going on is what turns a off.
        b.SetChecked(true);
        QVERIFY(!a.Checked());
        QVERIFY(b.Checked());
        QVERIFY(c.Checked());
    }
};

QTEST_MAIN(CheckLedTest)
#include "tst_checkled.moc"
