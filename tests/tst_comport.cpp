// The serial port on a real pseudo-terminal pair: settings on the device,
// every byte value both ways, one notification per waiting byte, exclusive
// use, and each kind of failure reported once in the operator's terms.
#include "Cport.h"
#include "application.h"
#include "ptypair.h"
#include "reports.h"

#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A port as the design sets it up: COM1, 9600 8N1, DTR and RTS off.
struct Com1
{
    // Members are destroyed in reverse order, so the port goes before the terminal it has open and
    // the map that names it.
    DeviceMap map;
    PtyPair pty;
    TComPort port;
    QByteArray received;
    int notifications = 0;

    Com1()
    {
        map.point(1, pty.devicePath());
        // Takes exactly one byte per notification, so the two counts can be compared. The port is
        // not opened here; each test calls Open itself.
        QObject::connect(&port, &TComPort::OnRxChar, &port, [this](TObject *, int) {
            ++notifications;
            unsigned char byte = 0;
            if (port.Read(&byte, 1) == 1)
                received.append(char(byte));
        });
    }
};

// The full range includes the values a terminal might translate or swallow when not raw, such as
// 0x00, carriage return 0x0D, and 0x11 and 0x13 of software flow control.
QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

} // namespace

class ComPortTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void openAppliesTheLineSettings()
    {
        Com1 com;
        QVERIFY(com.pty.ok());
        com.port.Open();
        QVERIFY(com.port.Connected());
        // The port reports the terminal the COM1 link leads to, not the link.
        QCOMPARE(com.port.Device().path, com.pty.devicePath());

        termios t = {};
        QCOMPARE(::tcgetattr(com.port.Handle(), &t), 0);
        QCOMPARE(::cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(::cfgetispeed(&t), speed_t(B9600));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        // No parity, one stop bit and no hardware handshake; with HUPCL clear, the last close does
        // not drop the modem lines.
        QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), tcflag_t(0));
        QVERIFY(t.c_cflag & CREAD);
        // CREAD turns the receiver on, and CLOCAL makes the terminal ignore the modem status
        // lines.
        QVERIFY(t.c_cflag & CLOCAL);
        // Raw: no translation, no flow control, no signals, no echo.
        QCOMPARE(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK),
                 tcflag_t(0));
        QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
        QCOMPARE(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), tcflag_t(0));
        com.port.Close();
        QVERIFY(!com.port.Connected());
    }

    void closeLeavesNoBaudRateForTheNextOpen()
    {
        Com1 com;
        com.port.Open();
        com.port.Close();
        // Another program's view of the terminal after the close.
        const int fd = ::open(QFile::encodeName(com.pty.devicePath()).constData(), O_RDWR | O_NOCTTY);
        // The board's end is still open, so the terminal and its settings outlive the port's
        // close. O_NOCTTY keeps it from becoming the test's controlling terminal.
        QVERIFY(fd >= 0);
        termios t = {};
        QCOMPARE(::tcgetattr(fd, &t), 0);
        ::close(fd);
        // The pair is created at 9600, so a speed of B0 was left by the port.
        QCOMPARE(::cfgetospeed(&t), speed_t(B0));
        QCOMPARE(t.c_cflag & HUPCL, tcflag_t(0));
    }

    void everyByteValueTravelsBothWays()
    {
        Com1 com;
        com.port.Open();
        const QByteArray all = AllByteValues();
        com.pty.send(all);
        // Runs the event loop while it waits, which is what lets the notifications arrive.
        QTRY_COMPARE_WITH_TIMEOUT(com.received.size(), all.size(), 5000);
        QCOMPARE(com.received, all);
        // One for each byte, however many arrived together.
        QCOMPARE(com.notifications, 256);

        for (int value = 0; value < 256; ++value) {
            const unsigned char byte = static_cast<unsigned char>(value);
            QCOMPARE(com.port.Write(&byte, 1), 1);
        }
        // Returns as soon as 256 bytes are in, or with fewer after the default 2 s, which then
        // fails the comparison.
        QCOMPARE(com.pty.receive(256), all);
    }

    void eachWaitingByteGetsItsOwnNotification()
    {
        Com1 com;
        com.port.Open();
        com.pty.send(QByteArray("\x01\x02\x03", 3));
        // Let all three arrive before the first notification is handled.
        QTRY_VERIFY(com.port.InputCount() == 3 || com.notifications > 0);
        QTRY_COMPARE(com.notifications, 3);
        QCOMPARE(com.received, QByteArray("\x01\x02\x03", 3));
        // Three notifications of one byte each have drained the input completely.
        QCOMPARE(com.port.InputCount(), 0);
    }

    void inputFromBeforeTheOpenIsDropped()
    {
        DeviceMap map;
        PtyPair pty;
        map.point(1, pty.devicePath());
        {
            // Someone else's session left bytes in the terminal.
            const int fd = ::open(QFile::encodeName(pty.devicePath()).constData(), O_RDWR | O_NOCTTY);
            pty.send("stale");
            // Gives the bytes time to reach the terminal's input before the port opens.
            QTest::qWait(50);
            TComPort port;
            int notifications = 0;
            // Only counts and reads nothing, so a stale byte that got through would also still
            // show in InputCount.
            QObject::connect(&port, &TComPort::OnRxChar, &port, [&](TObject *, int) { ++notifications; });
            port.Open();
            // Runs the event loop, so that a wrong notification would have its chance to come.
            QTest::qWait(100);
            QCOMPARE(notifications, 0);
            QCOMPARE(port.InputCount(), 0);
            ::close(fd);
        }
    }

    void aSecondOpenOfTheDeviceIsRefused_data()
    {
        QTest::addColumn<bool>("byLink");
        QTest::newRow("through COM1") << true;
        QTest::newRow("by device path") << false;
    }

    void aSecondOpenOfTheDeviceIsRefused()
    {
        QFETCH(bool, byLink);
        Com1 com;
        com.port.Open();
        TComPort second;
        // Both spellings lead to the same terminal, so the refusal has to go by the device and not
        // by the name used.
        second.setProperty("Port", byLink ? QStringLiteral("COM1") : com.pty.devicePath());
        try {
            second.Open();
            QFAIL("the second open succeeded");
        } catch (const EComPort &error) {
            QVERIFY2(error.Message.contains(QStringLiteral("device busy")), qPrintable(error.Message));
            // The message gives the resolved path even when the port was asked for as COM1.
            QVERIFY2(error.Message.contains(com.pty.devicePath()), qPrintable(error.Message));
        }
        QVERIFY(!second.Connected());
        // The failed attempt leaves the first port open.
        QVERIFY(com.port.Connected());
    }

    void openFailuresNameThePortTheDeviceAndTheRemedy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("dangling map entry") << "missing" << "no such device; connect the board, or point COM1 at its device";
        QTest::newRow("regular file") << "file" << "not a serial device (a regular file)";
        QTest::newRow("directory") << "directory" << "not a serial device (a directory)";
        // /dev/null is a character device like a serial port, so it takes more than the file type
        // to turn it away.
        QTest::newRow("not a terminal") << "null" << "not a serial device";
    }

    void openFailuresNameThePortTheDeviceAndTheRemedy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        DeviceMap map;
        QTemporaryDir dir;
        // For the "missing" kind nothing is created under this name, so the COM1 link dangles.
        QString target = dir.filePath(QStringLiteral("ttyUSB9"));
        if (kind == QLatin1String("file")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Read back at the end to show that the failed open neither emptied nor overwrote the
            // file.
            file.write("keep me");
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("null")) {
            target = QStringLiteral("/dev/null");
        }
        map.point(1, target);
        TComPort port;
        try {
            port.Open();
            QFAIL("the open succeeded");
        } catch (const EComPort &error) {
            QVERIFY2(error.Message.startsWith(QStringLiteral("COM1 (%1): ").arg(target)), qPrintable(error.Message));
            QVERIFY2(error.Message.contains(reason), qPrintable(error.Message));
        }
        QVERIFY(!port.Connected());
        if (kind == QLatin1String("file")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep me"));
        }
        port.Close(); // closing a port that never opened does nothing
    }

    void withoutMapEntryComNIsTtySNMinusOne()
    {
        DeviceMap map;
        // COM1 stands for /dev/ttyS0. canonicalFilePath is empty when the device does not exist,
        // and the plain path is then expected.
        QCOMPARE(ResolveComDevice(QStringLiteral("COM1")).path, QFileInfo(QStringLiteral("/dev/ttyS0")).canonicalFilePath().isEmpty()
                                                                    ? QStringLiteral("/dev/ttyS0")
                                                                    : QFileInfo(QStringLiteral("/dev/ttyS0")).canonicalFilePath());
        // Lower case is accepted, and the number drops by one: 12 gives ttyS11.
        QCOMPARE(ResolveComDevice(QStringLiteral("com12")).path.startsWith(QStringLiteral("/dev/ttyS11")), true);
        // The entry is named even though the map holds no link for it.
        QCOMPARE(ResolveComDevice(QStringLiteral("COM12")).mapEntry, map.entry(12));
    }

    void writeOnAClosedPortRaisesEveryTime()
    {
        DeviceMap map;
        TComPort port;
        const unsigned char byte = 0x05;
        // A second attempt shows that the error is not raised just once and then silenced.
        for (int attempt = 0; attempt < 2; ++attempt)
            QVERIFY_THROWS_EXCEPTION(EComPort, port.Write(&byte, 1));
        // The loop has shown that it throws; this call is for the wording.
        try {
            port.Write(&byte, 1);
        } catch (const EComPort &error) {
            QVERIFY2(error.Message.contains(QStringLiteral("not open, so nothing was sent")), qPrintable(error.Message));
        }
        // A marker value: reading a closed port returns 0 and must leave the buffer as it was.
        unsigned char buffer = 0x77;
        QCOMPARE(port.Read(&buffer, 1), 0);
        QCOMPARE(buffer, 0x77);
    }

    void aVanishedDeviceIsReportedOnceAndLeavesTheProcessIdle()
    {
        // Declared before the port, so it is destroyed later and still collects anything reported
        // while the port is torn down.
        ReportRecorder reports;
        Com1 com;
        com.port.Open();
        com.pty.send("\x10\x20");
        // Proves the connection works before it is cut.
        QTRY_COMPARE(com.received.size(), 2);
        com.pty.hangUp();
        // The hang-up is noticed through the event loop, so the state is polled for.
        QTRY_VERIFY(!com.port.Connected());
        QCOMPARE(reports.messages.size(), 1);
        QVERIFY2(reports.messages[0].startsWith(QStringLiteral("COM1 (%1): the device was disconnected").arg(com.pty.devicePath())),
                 qPrintable(reports.messages[0]));

        // A hung-up terminal stays ready to read, so a watcher left on it would fire without
        // pause. The limit of 50 ms in a wait of 1000 is 5 % of one processor.
        const double before = ProcessCpuMs();
        QTest::qWait(1000);
        const double used = ProcessCpuMs() - before;
        QVERIFY2(used < 50, qPrintable(QStringLiteral("%1 ms of CPU in the second after the hang-up").arg(used)));
        // The idle second brought no second report.
        QCOMPARE(reports.messages.size(), 1);
        // Closing after the loss is allowed, and a later write raises as on a port never opened.
        com.port.Close();
        const unsigned char byte = 1;
        QVERIFY_THROWS_EXCEPTION(EComPort, com.port.Write(&byte, 1));
    }
};

QTEST_MAIN(ComPortTest)
#include "tst_comport.moc"
