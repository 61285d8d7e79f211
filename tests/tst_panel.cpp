// The real main window from its stored design, on a real pseudo-terminal:
// start-up order, the lamps and "Send and Get", and received bytes on the meter.
#include "Unit1.h"
#include "application.h"
#include "ptypair.h"
#include "reports.h"

#include <QAccessible>
#include <QPushButton>
#include <QtTest>

namespace {

// Tests declare a Board before CreateForm because creating the form opens the port. The
// constructor body runs after both members exist, so the terminal's path is known by the time COM1
// is pointed at it.
struct Board
{
    DeviceMap map;
    PtyPair pty;
    Board() { map.point(1, pty.devicePath()); }
};

// Index i is the lamp of bit i, so VrCheckLed1 is bit 0 and VrCheckLed8 is bit 7. The data rows
// and the index arithmetic in the tests depend on this order.
QList<TVrCheckLed *> Lamps(TForm1 *form)
{
    return {form->VrCheckLed1, form->VrCheckLed2, form->VrCheckLed3, form->VrCheckLed4,
            form->VrCheckLed5, form->VrCheckLed6, form->VrCheckLed7, form->VrCheckLed8};
}

// Goes through the widget's mouse event handling instead of calling a handler, so the wiring
// between click and handler is tested too.
void ClickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// A window class for which no design is stored.
class TFormWithoutDesign : public TForm
{
    Q_OBJECT
public:
    explicit TFormWithoutDesign(TComponent *Owner) : TForm(Owner) {}
};

} // namespace

class PanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    // Qt Test runs this after each test function and each data row, even when a failed check
    // returned early. Tests that expect no main form, or a freshly created one, rely on it. It
    // runs after the test's locals are gone, so the form outlives its Board.
    void cleanup()
    {
        Application->DestroyForms();
        Form1 = nullptr;
    }

    void createRunsFormCreateOnceAfterEveryComponentBeforeShowing()
    {
        DeviceMap map;
        // The path must not exist: the open that fails during creation is what triggers the
        // reporter below, which then inspects the half-started window.
        map.point(1, QStringLiteral("/nonexistent/ttyUSB7"));
        QStringList reports;
        bool allComponentsExisted = false;
        bool hiddenAtCreate = false;
        // Runs while CreateForm is still executing, so it sees the form as FormCreate sees it. The
        // results go into locals and are checked afterwards, since a failing QVERIFY in here would
        // only leave the lambda.
        Application->SetExceptionReporter([&](const QString &message, bool) {
            reports << message;
            // The null test on f turns a Form1 that is not yet assigned into a failed check
            // instead of a crash.
            const TForm1 *f = Form1;
            allComponentsExisted = f && f->Button1 && f->ComPort1 && f->VrMeter1 && f->VrCheckLed1 && f->VrCheckLed2
                                   && f->VrCheckLed3 && f->VrCheckLed4 && f->VrCheckLed5 && f->VrCheckLed6
                                   && f->VrCheckLed7 && f->VrCheckLed8;
            hiddenAtCreate = f && !f->isVisible();
        });
        Application->CreateForm(&Form1);
        // The reporter holds references to this function's locals, so it has to be removed before
        // they go out of scope.
        Application->SetExceptionReporter({});

        // The failed open was reported once, from FormCreate, and the window lives on.
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("COM1 (/nonexistent/ttyUSB7): no such device")), qPrintable(reports[0]));
        QVERIFY(allComponentsExisted);
        QVERIFY(hiddenAtCreate);
        QCOMPARE(Application->MainForm(), Form1);
        QVERIFY(!Form1->ComPort1->Connected());

        // Closing still calls Close, which is quiet on a closed port.
        ReportRecorder later;
        Form1->Show();
        QVERIFY(Form1->close());
        QVERIFY(!Form1->isVisible());
        QVERIFY(later.messages.isEmpty());
    }

    void aWindowWithoutADesignRaisesFromCreateForm()
    {
        TFormWithoutDesign *form = nullptr;
        QStringList reports;
        Application->SetExceptionReporter([&](const QString &message, bool fatal) {
            reports << QStringLiteral("%1 %2").arg(fatal).arg(message);
        });
        try {
            Application->CreateForm(&form);
            QFAIL("CreateForm succeeded");
        } catch (Exception &error) {
            // The exact text is compared because it must name the class, which is how a missing
            // design is identified.
            QCOMPARE(error.Message, QStringLiteral("no stored design for the window class TFormWithoutDesign"));
            Application->ShowException(&error); // what the entry point's catch does
        }
        Application->SetExceptionReporter({});
        // A failed creation must leave the caller's pointer null and must not register a main
        // form.
        QCOMPARE(form, nullptr);
        QCOMPARE(Application->MainForm(), nullptr);
        // The leading 1 is the fatal flag as formatted by the reporter. A single entry also shows
        // that CreateForm only threw and did not report the error itself.
        QCOMPARE(reports, QStringList{QStringLiteral("1 no stored design for the window class TFormWithoutDesign")});
    }

    void createOpensThePortAndCloseReleasesIt()
    {
        Board board;
        ReportRecorder reports;
        Application->CreateForm(&Form1);
        QVERIFY(reports.messages.isEmpty());
        // Checked before Show, so it is creation, not showing, that opens the port.
        QVERIFY(Form1->ComPort1->Connected());
        QVERIFY(!Form1->isVisible());
        Form1->Show();
        QVERIFY(Form1->close());
        QVERIFY(!Form1->ComPort1->Connected());
        QVERIFY(reports.messages.isEmpty());
    }

    // Each row lists the lamps to click and the byte they should produce; bits 0 and 2 give 1 + 4
    // = 0x05. The two alternating patterns would expose swapped or shifted neighbours, and "none"
    // expects a real 0x00 byte, not silence.
    void pressWritesTheByteOfTheLitLamps_data()
    {
        QTest::addColumn<QList<int>>("bits");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QList<int>{} << 0x00;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 0xFF;
        QTest::newRow("bit 7") << QList<int>{7} << 0x80;
        QTest::newRow("bit 0") << QList<int>{0} << 0x01;
        QTest::newRow("bits 0 and 2") << QList<int>{0, 2} << 0x05;
        QTest::newRow("0xAA") << QList<int>{1, 3, 5, 7} << 0xAA;
        QTest::newRow("0x55") << QList<int>{0, 2, 4, 6} << 0x55;
    }

    void pressWritesTheByteOfTheLitLamps()
    {
        QFETCH(QList<int>, bits);
        QFETCH(int, expected);
        Board board;
        ReportRecorder reports;
        Application->CreateForm(&Form1);
        Form1->Show();
        const QList<TVrCheckLed *> lamps = Lamps(Form1);
        for (int bit : bits)
            ClickCentre(lamps[bit]);
        // Checks all eight lamps, the unclicked ones included, so a click that also switches a
        // neighbour is caught before anything is sent.
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(lamps[bit]->Checked(), bits.contains(bit));
        QVERIFY(board.pty.receive(1, 100).isEmpty()); // lamps send nothing

        // Two presses with the same lamps must give the same byte twice, for example 0x05 0x05. A
        // press that altered the lamps or kept state would make the second byte differ.
        ClickCentre(Form1->Button1->Widget());
        ClickCentre(Form1->Button1->Widget());
        const QByteArray written = board.pty.receive(2);
        QCOMPARE(written, QByteArray(2, char(expected)));
        QVERIFY(board.pty.receive(1, 100).isEmpty()); // one byte per press
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(lamps[bit]->Checked(), bits.contains(bit)); // a press changes no lamp
        QVERIFY(reports.messages.isEmpty());
    }

    void lampHandlerInvertsOnlyItsLamp()
    {
        Board board;
        Application->CreateForm(&Form1);
        const QList<TVrCheckLed *> lamps = Lamps(Form1);
        QSignalSpy changes(lamps[2], &TVrCheckLed::OnChange);
        // Calls the handler directly, without a mouse event. VrCheckLed3 is index 2 in the list.
        Form1->VrCheckLed3Click(lamps[2]);
        QVERIFY(lamps[2]->Checked());
        for (int i : {0, 1, 3, 4, 5, 6, 7})
            QVERIFY(!lamps[i]->Checked());
        Form1->VrCheckLed3Click(lamps[2]);
        QVERIFY(!lamps[2]->Checked());
        // Two inversions, off to on and back, give one change event each.
        QCOMPARE(changes.count(), 2);
        lamps[2]->SetChecked(false); // same value: no change event
        QCOMPARE(changes.count(), 2);
        ClickCentre(lamps[2]);
        QVERIFY(!lamps[2]->hasFocus()); // lamps are no tab stops and take no focus
    }

    void receivedBytesMoveTheMeter_data()
    {
        QTest::addColumn<int>("value");
        // The test sends 0x42 first, because a meter that already stood at 0 would pass this row
        // without moving. The 0x80 row catches a byte read as a signed char, which would come out
        // as -128.
        QTest::newRow("0x00 after 0x42") << 0x00;
        QTest::newRow("0x80 is 128") << 0x80;
        QTest::newRow("0xFF") << 0xFF;
    }

    void receivedBytesMoveTheMeter()
    {
        QFETCH(int, value);
        Board board;
        Application->CreateForm(&Form1);
        Form1->Show();
        // Nothing was pressed: a byte that arrives unasked is shown all the same.
        board.pty.send(QByteArray(1, '\x42'));
        // QTRY_COMPARE keeps the event loop running while it waits; the byte is delivered through
        // events, so a plain QCOMPARE would look too early.
        QTRY_COMPARE(Form1->VrMeter1->Position(), 0x42);
        board.pty.send(QByteArray(1, char(value)));
        QTRY_COMPARE(Form1->VrMeter1->Position(), value);
    }

    void twoWaitingBytesAreShownOneAfterTheOther()
    {
        Board board;
        Application->CreateForm(&Form1);
        Form1->Show();
        QList<int> shown;
        // Records every position, since the final one alone would be 0xF0 even if the first byte
        // had been skipped.
        connect(Form1->VrMeter1, &TVrMeter::OnChange, this, [&] { shown << Form1->VrMeter1->Position(); });
        // Both bytes go out in one write, so they can be waiting together when the form reads.
        board.pty.send(QByteArray("\x10\xF0", 2));
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown, (QList<int>{0x10, 0xF0}));
    }

    void aReadThatStoresNothingLeavesTheMeter()
    {
        Board board;
        Application->CreateForm(&Form1);
        board.pty.send(QByteArray(1, '\x33'));
        QTRY_COMPARE(Form1->VrMeter1->Position(), 0x33);
        // The input must be empty here, so that the handler called next is told of one byte but
        // finds none to read.
        QCOMPARE(Form1->ComPort1->InputCount(), 0);
        Form1->ComPort1RxChar(Form1->ComPort1, 1);
        QCOMPARE(Form1->VrMeter1->Position(), 0x33);
    }

    void designFacesResolveToMetricCompatibleOnes()
    {
        Board board;
        Application->CreateForm(&Form1);
        // Captions keep their designed widths with the metric-compatible faces.
        QCOMPARE(QFontInfo(Form1->Button1->Widget()->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(Form1->VrCheckLed1->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(Form1->VrCheckLed1->font()).pixelSize(), 14);
        QCOMPARE(QFontInfo(Form1->VrMeter1->Font()->ToQFont()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(Form1->VrMeter1->Font()->ToQFont()).pixelSize(), 15);
    }

    void controlsAreAccessible()
    {
        Board board;
        Application->CreateForm(&Form1);
        Form1->Show();
        QAccessibleInterface *lamp = QAccessible::queryAccessibleInterface(Form1->VrCheckLed1);
        QVERIFY(lamp);
        QCOMPARE(lamp->role(), QAccessible::CheckBox);
        QCOMPARE(lamp->text(QAccessible::Name), QStringLiteral("bit 0"));
        QVERIFY(lamp->state().checkable && !lamp->state().checked);
        // Toggles through the accessibility interface, as assistive software would, then expects
        // the lamp itself and its reported state to agree.
        lamp->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(Form1->VrCheckLed1->Checked());
        QVERIFY(lamp->state().checked);

        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Form1->Button1->Widget());
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Send and Get"));

        board.pty.send(QByteArray(1, '\x80'));
        QTRY_COMPARE(Form1->VrMeter1->Position(), 128);
        QAccessibleInterface *meter = QAccessible::queryAccessibleInterface(Form1->VrMeter1);
        QCOMPARE(meter->text(QAccessible::Name), QStringLiteral("ADC Value"));
        // Must come before the calls below, which dereference the value interface.
        QVERIFY(meter->valueInterface());
        QCOMPARE(meter->valueInterface()->currentValue().toInt(), 128);
        QCOMPARE(meter->valueInterface()->maximumValue().toInt(), 255);
        QCOMPARE(meter->text(QAccessible::Value), QStringLiteral("128"));
    }
};

// Supplies main with an application object and runs the slots. The moc include after it is needed
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
