// A board that floods the line: 1 MB as fast as the terminal takes it, while
// the operator clicks a lamp and "Send and Get" through the real X server.
// The clicks are handled while the flood is still being read, memory stays
// flat, and every byte is read and shown, in order.
#include "Unit1.h"
#include "application.h"
#include "ptypair.h"
#include "reports.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

unsigned char FloodByte(qint64 index) { return static_cast<unsigned char>(index * 7 + 1); }

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back for a while and slows every step:
// a shorter flood still checks every byte, but resident memory says nothing.
constexpr qint64 FloodBytes = 1 << 18;
constexpr bool MemoryIsMeaningful = false;
#else
constexpr qint64 FloodBytes = 1 << 20;
constexpr bool MemoryIsMeaningful = true;
#endif

// Real pointer input through XTest, at a point of the main window.
void XClick(const QPoint &screen)
{
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

class FloodTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server (run through with-xvfb)");
        Application->Initialize();
    }

    void clicksAreHandledDuringAFloodAndNoByteIsLost()
    {
        constexpr qint64 total = FloodBytes;
        DeviceMap map;
        PtyPair pty;
        map.point(1, pty.devicePath());
        ReportRecorder reports;
        Application->CreateForm(&Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        ::fcntl(pty.board(), F_SETFL, ::fcntl(pty.board(), F_GETFL) & ~O_NONBLOCK);

        qint64 shown = 0;
        bool inOrder = true;
        QObject::connect(Form1->VrMeter1, &TVrMeter::OnChange, Form1, [&] {
            inOrder = inOrder && Form1->VrMeter1->Position() == FloodByte(shown);
            ++shown;
        });
        qint64 lampAt = -1, buttonAt = -1;
        QElapsedTimer clock;
        qint64 lampMs = -1, buttonMs = -1, lampSentMs = -1, buttonSentMs = -1;
        QObject::connect(Form1->VrCheckLed1, &TVrCheckLed::OnChange, Form1, [&] {
            lampAt = shown;
            lampMs = clock.elapsed();
        });
        QObject::connect(Form1->Button1, &TButton::OnClick, Form1, [&] {
            buttonAt = shown;
            buttonMs = clock.elapsed();
        });

        std::atomic<qint64> sent{0};
        QByteArray fromPanel;
        std::thread board([&] {
            QByteArray chunk(4096, Qt::Uninitialized);
            for (qint64 done = 0; done < total;) {
                for (int i = 0; i < chunk.size(); ++i)
                    chunk[i] = char(FloodByte(done + i));
                pty.send(chunk);
                done += chunk.size();
                sent = done;
                // What the panel sends comes back on the same line.
                pollfd fd = {pty.board(), POLLIN, 0};
                char buffer[64];
                while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
                    const ssize_t n = ::read(pty.board(), buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    fromPanel.append(buffer, n);
                }
            }
        });

        const long residentBefore = ResidentKb();
        long residentPeak = residentBefore;
        const QPoint origin = Form1->geometry().topLeft(); // client area on the screen
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(shown > 20000, 20000);
        lampSentMs = clock.elapsed();
        XClick(origin + Form1->VrCheckLed1->geometry().topLeft() + QPoint(6, 15));
        QTRY_VERIFY_WITH_TIMEOUT(lampAt >= 0, 10000);
        buttonSentMs = clock.elapsed();
        XClick(origin + Form1->Button1->geometry().center());
        QTRY_VERIFY_WITH_TIMEOUT(buttonAt >= 0, 10000);
        while (shown < total && clock.elapsed() < 240000) {
            QTest::qWait(200);
            residentPeak = std::max(residentPeak, ResidentKb());
        }
        board.join();
        fromPanel += pty.receive(1 - int(fromPanel.size()), 2000); // sent after the board's last look

        qInfo("flood: %lld bytes shown in %.1f s; lamp click handled after byte %lld, %lld ms after the click; "
              "button after byte %lld, %lld ms after its click; resident memory %ld kB before, %ld kB at most",
              shown, clock.elapsed() / 1000.0, lampAt, lampMs - lampSentMs, buttonAt, buttonMs - buttonSentMs,
              residentBefore, residentPeak);
        QCOMPARE(shown, total);
        QVERIFY(inOrder);
        QVERIFY(lampAt > 0 && lampAt < total - 1000);    // while the flood was still being read
        QVERIFY(buttonAt > 0 && buttonAt < total - 1000);
        QVERIFY(Form1->VrCheckLed1->Checked());
        QCOMPARE(fromPanel, QByteArray(1, '\x01')); // "Send and Get" with bit 0 lit
        if (MemoryIsMeaningful)
            QVERIFY2(residentPeak - residentBefore < 8 * 1024, "resident memory grew by more than 8 MB");
        QVERIFY(reports.messages.isEmpty());
        Application->DestroyForms();
    }
};

QTEST_MAIN(FloodTest)
#include "tst_flood.moc"
