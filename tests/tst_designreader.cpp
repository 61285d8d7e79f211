// The stored design reader: the real design builds the whole window; every
// kind of damage to a design gives one clear error with its line number.
#include "Unit1.h"
#include "application.h"
#include "designparser.h"

#include <QFile>
#include <QMetaMethod>
#include <QPushButton>
#include <QtTest>

namespace {

// Both helpers below start from this text. If the resource cannot be opened the result is empty,
// WithLine then finds nothing to replace, and its marker text comes back in place of a design.
QString RealDesign()
{
    QFile file(QStringLiteral(":/designs/TForm1"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The real design with one line replaced, inserted or removed.
QString WithLine(const QString &find, const QString &replacement)
{
    // The fragment may be less than a line, and the replacement may hold line breaks. The first
    // match alone is replaced, so a fragment that occurs more than once needs enough indentation
    // or neighbouring text to pick the right place.
    QString design = RealDesign();
    const qsizetype at = design.indexOf(find);
    // Handing back the design unchanged would hide that the fragment is gone; this text cannot be
    // read as a design and names what was looked for.
    if (at < 0)
        return QStringLiteral("<<%1 not in design>>").arg(find);
    design.replace(at, find.size(), replacement);
    return design;
}

int LineOf(const QString &text, const QString &find)
{
    return int(text.left(text.indexOf(find)).count(u'\n')) + 1;
}

// The signatures are looked up as text in the meta-objects, so they must be in Qt's normalized
// spelling: parameter types without names or spaces, as in "OnClose(TObject*,TCloseAction&)".
bool IsConnected(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    const QMetaMethod s = sender->metaObject()->method(sender->metaObject()->indexOfSignal(signal));
    const QMetaMethod r = receiver->metaObject()->method(receiver->metaObject()->indexOfMethod(slot));
    // Disconnect and reconnect tells whether the pair was bound.
    if (!QObject::disconnect(sender, s, receiver, r))
        return false;
    // The probe has just removed the binding. Without this line the form would lose its handler,
    // and a second check of the same pair would report it as unbound.
    QObject::connect(sender, s, receiver, r);
    return true;
}

} // namespace

// Each test gives design text to a new form, or to the parser alone, so what one damaged design
// leaves behind cannot reach the next case. The intact design is checked value by value; the
// damaged ones are made from it by small text changes, which keeps the expected line numbers
// computable.
class DesignReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the first test, so the application is set up before any form is
    // built.
    void initTestCase() { Application->Initialize(); }

    // Follows the design from the form inwards: its own properties, the order and fields of the
    // components, their places, their properties, and last the event bindings. A change to the
    // stored design has to be repeated in the values here.
    void realDesignBuildsEveryComponent()
    {
        TForm1 form(Application);
        form.ReadDesign(RealDesign(), QStringLiteral("TForm1"));

        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.Caption(), QStringLiteral("Example Program tvk41"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Example Program tvk41"));
        // The rectangle holds left, top, width and height, so four stored properties are compared
        // at once.
        QCOMPARE(QRect(form.Left(), form.Top(), form.Width(), form.Height()), QRect(235, 207, 539, 350));
        QCOMPARE(form.Color(), clBtnFace);
        QCOMPARE(form.Font()->Height(), -14);
        QCOMPARE(form.Font()->Name(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.Font()->Style(), TFontStyles());
        // These are read by name through Qt's property system. A name that does not exist gives an
        // invalid variant, which converts to 0, so 120 and 16 also show that the properties are
        // there.
        QCOMPARE(form.property("PixelsPerInch").toInt(), 120);
        QCOMPARE(form.property("TextHeight").toInt(), 16);
        QCOMPARE(form.property("OldCreateOrder").toBool(), false);

        // Eleven components, in stored order, each in its published field.
        const QStringList order = {"VrMeter1", "Button1", "VrCheckLed1", "VrCheckLed2", "VrCheckLed3", "VrCheckLed4",
                                   "VrCheckLed5", "VrCheckLed6", "VrCheckLed7", "VrCheckLed8", "ComPort1"};
        // children() keeps the order in which children were added, so filtering it by name gives
        // the order of creation. The filter leaves out children of the form that do not come from
        // the list.
        QStringList created;
        for (QObject *child : form.children())
            if (order.contains(child->objectName()))
                created << child->objectName();
        QCOMPARE(created, order);
        QVERIFY(form.Button1 && form.ComPort1 && form.VrMeter1);
        const QList<TVrCheckLed *> lamps = {form.VrCheckLed1, form.VrCheckLed2, form.VrCheckLed3, form.VrCheckLed4,
                                            form.VrCheckLed5, form.VrCheckLed6, form.VrCheckLed7, form.VrCheckLed8};

        // The rectangle is left, top, width and height in design pixels. A tab order of -1 is what
        // the meter reports, while the button and the lamps are numbered from 0 to 8.
        struct Place { TControl *control; QRect rect; int tabOrder; };
        const Place places[] = {
            {form.VrMeter1, {177, 30, 296, 208}, -1}, {form.Button1, {226, 266, 189, 31}, 0},
            {lamps[0], {10, 10, 154, 31}, 1}, {lamps[1], {10, 39, 154, 31}, 2}, {lamps[2], {10, 69, 154, 31}, 3},
            {lamps[3], {10, 98, 154, 31}, 4}, {lamps[4], {10, 128, 154, 31}, 5}, {lamps[5], {10, 158, 154, 30}, 6},
            {lamps[6], {10, 187, 154, 31}, 7}, {lamps[7], {10, 217, 154, 30}, 8},
        };
        for (const Place &place : places) {
            // The first comparison reads the component's own properties, the second the geometry
            // the widget really has; they agree here because no scaling takes place.
            QCOMPARE(QRect(place.control->Left(), place.control->Top(), place.control->Width(), place.control->Height()),
                     place.rect);
            QCOMPARE(place.control->geometry(), place.rect); // design scale is 1 offscreen
            QCOMPARE(place.control->TabOrder(), place.tabOrder);
        }
        QCOMPARE(form.Button1->Caption(), QStringLiteral("Send and Get"));
        QVERIFY(form.Button1->TabStop());
        // The captions count from 0 and the component names from 1: lamps[0] is VrCheckLed1 and
        // shows "bit 0".
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(lamps[i]->Caption(), QStringLiteral("bit %1").arg(i));
            QCOMPARE(lamps[i]->Palette()->Low(), clGreen);
            QCOMPARE(lamps[i]->Palette()->High(), clLime);
            QVERIFY(!lamps[i]->Checked());
            QVERIFY(!lamps[i]->TabStop());
            QCOMPARE(lamps[i]->CheckWidth(), 20);
            QCOMPARE(lamps[i]->CheckHeight(), 13);
            QCOMPARE(lamps[i]->Spacing(), 5);
            QCOMPARE(lamps[i]->Margin(), -1);
            QVERIFY(lamps[i]->ParentFont());
        }

        TVrMeter *meter = form.VrMeter1;
        QCOMPARE(meter->MinValue(), 0);
        QCOMPARE(meter->MaxValue(), 255);
        QCOMPARE(meter->Position(), 0);
        QCOMPARE(meter->Angle(), 40);
        QCOMPARE(meter->Spacing(), 20);
        QCOMPARE(meter->Scale()->Ticks, 61);
        QCOMPARE(meter->Scale()->Percent1, 60);
        QCOMPARE(meter->Scale()->Percent2, 25);
        QCOMPARE(meter->Bevel()->InnerWidth, 2);
        QCOMPARE(meter->Bevel()->InnerStyle, bsLowered);
        QCOMPARE(meter->Bevel()->InnerSpace, 1);
        QCOMPARE(meter->Bevel()->InnerColor, clBlack);
        QCOMPARE(meter->Bevel()->OuterStyle, bsRaised);
        QCOMPARE(meter->Bevel()->OuterOutline, osOuter);
        QCOMPARE(meter->Caption(), QStringLiteral("ADC Value"));
        QCOMPARE(meter->Color(), clBlack);
        QCOMPARE(meter->Font()->Name(), QStringLiteral("Arial"));
        QCOMPARE(meter->Font()->Color(), clSilver);
        QCOMPARE(meter->Font()->Height(), -15);
        QVERIFY(!meter->ParentColor());
        QVERIFY(!meter->ParentFont());

        TComPort *port = form.ComPort1;
        QCOMPARE(port->property("BaudRate").value<TBaudRate>(), br9600);
        QCOMPARE(port->Port(), QStringLiteral("COM1"));
        QCOMPARE(port->Parity()->Bits, prNone);
        QCOMPARE(port->property("StopBits").value<TStopBits>(), sbOneStopBit);
        QCOMPARE(port->property("DataBits").value<TDataBits>(), dbEight);
        // The whole set is compared, so an extra event fails just as a missing one does.
        QCOMPARE(port->property("Events").value<TComEvents>(),
                 TComEvents(evRxChar | evTxEmpty | evRxFlag | evRing | evBreak | evCTS | evDSR | evError | evRLSD | evRx80Full));
        QCOMPARE(port->FlowControl()->ControlDTR, dtrDisable);
        QCOMPARE(port->FlowControl()->ControlRTS, rtsDisable);
        QVERIFY(!port->FlowControl()->OutCTSFlow && !port->FlowControl()->OutDSRFlow);
        QVERIFY(!port->FlowControl()->XonXoffIn && !port->FlowControl()->XonXoffOut);
        // Reading the design sets the port up but must leave it closed.
        QVERIFY(!port->Connected());

        // Bindings: every stored event reaches its handler, and nothing else is bound.
        QVERIFY(IsConnected(&form, "OnCreate(TObject*)", &form, "FormCreate(TObject*)"));
        QVERIFY(IsConnected(&form, "OnClose(TObject*,TCloseAction&)", &form, "FormClose(TObject*,TCloseAction&)"));
        QVERIFY(IsConnected(form.Button1, "OnClick(TObject*)", &form, "Button1Click(TObject*)"));
        QVERIFY(IsConnected(port, "OnRxChar(TObject*,int)", &form, "ComPort1RxChar(TObject*,int)"));
        // Lamp i belongs to the handler numbered i + 1, so lamps[7] must call VrCheckLed8Click.
        // The same handler must not hang on OnChange as well, or one click that changes the lamp
        // could run it twice.
        for (int i = 0; i < 8; ++i) {
            const QByteArray handler = QByteArray("VrCheckLed") + QByteArray::number(i + 1) + "Click(TObject*)";
            QVERIFY2(IsConnected(lamps[i], "OnClick(TObject*)", &form, handler.constData()), handler.constData());
            QVERIFY(!IsConnected(lamps[i], "OnChange(TObject*)", &form, handler.constData()));
        }
        QVERIFY(!IsConnected(meter, "OnChange(TObject*)", &form, "ComPort1RxChar(TObject*,int)"));
    }

    void unknownPropertyIsNotCreatedSilently()
    {
        // The form is declared outside the throwing call so that it can still be looked at after
        // the error.
        TForm1 form(Application);
        QVERIFY_THROWS_EXCEPTION(Exception, form.ReadDesign(WithLine("    MaxValue = 255", "    MaxValu = 255"),
                                                            QStringLiteral("TForm1")));
        // Qt's setProperty() turns an unknown name into a dynamic property instead of refusing it.
        // The meter may be absent after the error, but if it exists it must not carry the
        // misspelled name.
        QVERIFY(!form.VrMeter1 || !form.VrMeter1->dynamicPropertyNames().contains("MaxValu"));
    }

    // Each row holds a damaged design, the line the error must name and a part of its message. The
    // damage is one small change, so that a single complaint is to be expected.
    void malformedDesign_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("complaint");

        const QString real = RealDesign();
        // `later`: the error is found that many lines after the damaged one.
        auto row = [&](const char *name, const QString &find, const QString &replacement, const QString &complaint,
                       int later = 0) {
            // The line is looked up in the undamaged text, since the fragment may no longer occur
            // in the damaged one. This works because text before the damage is never changed.
            QTest::newRow(name) << WithLine(find, replacement) << LineOf(real, find) + later << complaint;
        };
        row("unknown class", "VrMeter1: TVrMeter", "VrMeter1: TVrGauge", "unknown class TVrGauge");
        row("unknown property", "    MaxValue = 255", "    MaxValu = 255", "unknown property MaxValu");
        row("unknown sub-property", "    Scale.Ticks = 61", "    Scale.Tocks = 61", "unknown property Tocks");
        row("unknown sub-object", "    Scale.Ticks = 61", "    Scales.Ticks = 61", "unknown property Scales");
        row("not a sub-object", "    Scale.Ticks = 61", "    MaxValue.Ticks = 61", "MaxValue of VrMeter1 (TVrMeter) has no properties");
        row("unknown enum value", "  Color = clBtnFace", "  Color = clBtnFase", "unknown value clBtnFase for Color");
        row("unknown set member", "Events = [evRxChar,", "Events = [evRxCharr,", "unknown value evRxCharr for Events");
        row("unknown handler", "OnClick = Button1Click", "OnClick = Button1Clack", "unknown handler Button1Clack");
        row("handler of wrong kind", "OnRxChar = ComPort1RxChar", "OnRxChar = Button1Click", "handler Button1Click does not fit OnRxChar");
        row("handler named by a string", "OnClick = Button1Click", "OnClick = 'Button1Click'", "OnClick needs the name of a handler");
        row("number for a string", "Caption = 'Send and Get'", "Caption = 42", "Caption needs a string");
        row("string for a number", "    MaxValue = 255", "    MaxValue = '255'", "MaxValue needs a whole number");
        row("bad boolean", "ParentColor = False", "ParentColor = Maybe", "ParentColor needs True or False, not Maybe");
        row("number out of range", "    MaxValue = 255", "    MaxValue = 99999999999", "number out of range");
        row("missing equals", "    MaxValue = 255", "    MaxValue 255", "expected '='");
        // The added line break leaves an empty line after the equals sign. The error must still
        // name the line of the property, not the later line where the next word stands.
        row("missing value", "    MaxValue = 255", "    MaxValue =\n", "value of MaxValue missing");
        row("unterminated string", "Caption = 'ADC Value'", "Caption = 'ADC Value", "string not closed");
        row("stray character", "    MaxValue = 255", "    MaxValue = 255 ;", "unexpected character ';'");
        // The fragment runs over two lines. The opened set goes on into the second, where
        // ParentColor stands in place of a comma, so the error belongs one line later.
        row("unterminated set", "Font.Style = []\n    ParentColor", "Font.Style = [fsBold\n    ParentColor", "expected ','", 1);
        row("duplicate component", "VrCheckLed2: TVrCheckLed", "VrCheckLed1: TVrCheckLed", "a component named VrCheckLed1 already exists");
        // The first MaxValue is valid; it is the inserted second one, a line further down, that
        // must be reported.
        row("property set twice", "    MaxValue = 255", "    MaxValue = 255\n    MaxValue = 255", "MaxValue is set twice", 1);
        row("field of another class", "Button1: TButton", "Button1: TVrCheckLed", "field Button1 of TForm1 is of type TButton*");
        row("wrong form class", "object Form1: TForm1", "object Form1: TForm2", "the design is for class TForm2, not TForm1");
        row("object without class", "VrMeter1: TVrMeter", "VrMeter1 TVrMeter", "expected ':'");

        QString unclosed = real;
        unclosed.chop(QStringLiteral("end\n").size());
        QTest::newRow("missing end") << unclosed << int(real.count(u'\n')) << QStringLiteral("'end' missing for object Form1");

        QString withoutPort = real;
        const qsizetype portStart = withoutPort.indexOf(QStringLiteral("  object ComPort1"));
        // The search starts at the port, so it finds the port's own "end". "  end" has five
        // characters; the sixth takes the line break too, so that no empty line stays behind.
        const qsizetype portEnd = withoutPort.indexOf(QStringLiteral("  end"), portStart) + 6;
        withoutPort.remove(portStart, portEnd - portStart);
        // A field without a component is known to be missing only once the form is complete, so
        // the expected line is that of the form's closing "end".
        QTest::newRow("component missing for a field")
            << withoutPort << int(withoutPort.count(u'\n')) << QStringLiteral("no component for field ComPort1 (TComPort)");

        QTest::newRow("empty") << QString() << 1 << QStringLiteral("expected 'object', found the end of the design");
        // The real design ends with a line break, so the added word starts a new line, one past
        // the count of breaks.
        QTest::newRow("trailing text") << real + QStringLiteral("object") << int(real.count(u'\n')) + 1
                                       << QStringLiteral("expected the end of the design");
        QString deep = QStringLiteral("object Form1: TForm1\n");
        for (int i = 0; i < 40; ++i)
            deep += QStringLiteral("object P%1: TVrMeter\n").arg(i);
        QTest::newRow("nested too deep") << deep << 34 << QStringLiteral("nested more than 32 deep");
    }

    void malformedDesign()
    {
        QFETCH(QString, design);
        QFETCH(int, line);
        QFETCH(QString, complaint);
        TForm1 form(Application);
        try {
            form.ReadDesign(design, QStringLiteral("TForm1"));
            // QFAIL leaves the test function, so a design that is wrongly accepted does not go on
            // to the checks in the handler.
            QFAIL("the design was accepted");
        } catch (const Exception &error) {
            QVERIFY2(error.Message.startsWith(QStringLiteral("TForm1 design, line %1: ").arg(line)),
                     qPrintable(error.Message));
            QVERIFY2(error.Message.contains(complaint), qPrintable(error.Message));
        }
    }

    void stringsKeepQuotesAndCharacterCodes()
    {
        // The value is written in pieces that must join into one string: a doubled quote stands
        // for a single one, #32 is a space and #9 a tab. The parser is called directly, so no form
        // or property is involved.
        const DesignObject root = ParseDesign(
            QStringLiteral("object A: TForm1\n  Caption = 'it''s'#32'ok'#9\nend\n"), QStringLiteral("T"));
        // Checked before the element is read, and shows that the pieces did not become several
        // properties.
        QCOMPARE(root.properties.size(), size_t(1));
        QCOMPARE(root.properties[0].value.text, QStringLiteral("it's ok\t"));
    }
};

// Supplies main(). The moc output is included below it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(DesignReaderTest)
#include "tst_designreader.moc"
