// Measures the real panel (stored design, TForm1, the serial port on a real
// pseudo-terminal, the real meter drawing) against the bare device:
//   panelbench latency [--count N]     byte written -> meter repainted, vs poll + read
//   panelbench rate [--bytes N]        bytes per second read and drawn one by one
//   panelbench cpu --sim PATH [--seconds S]   CPU share with the board at line rate
//   panelbench idle [--seconds S]      CPU and wake-ups with nothing arriving
//   panelbench soak [--minutes M]      line rate and a press a second; fails on a lost byte
// Each prints table rows; bench/run gathers them.
#include "Unit1.h"
#include "application.h"
#include "ptypair.h"
#include "stats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QPainter>
#include <QSocketNotifier>
#include <memory>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <semaphore>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double CpuSeconds()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakRssKb()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Voluntary context switches: each is a wake-up after the thread slept.
long Wakeups(const QString &task)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLong();
    return 0;
}

QStringList Tasks() { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

void PaceUntil(Clock::time_point when)
{
    while (Clock::now() < when)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

int Option(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

const char *TextOption(int argc, char **argv, const char *name)
{
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

// The board's side of the panel's line, and the panel built from its design.
struct PanelOnPty
{
    DeviceMap map;
    PtyPair pty;
    PanelOnPty()
    {
        map.point(1, pty.devicePath());
        Application->SetExceptionReporter([](const QString &message, bool) {
            std::fprintf(stderr, "panelbench: report: %s\n", qPrintable(message));
        });
        Application->CreateForm(&Form1);
        Form1->Show();
        QCoreApplication::processEvents();
    }
    void blocking() { ::fcntl(pty.board(), F_SETFL, ::fcntl(pty.board(), F_GETFL) & ~O_NONBLOCK); }
};

// Times isolated bytes from the moment the board writes one to the moment
// the receiving side reports it done; the next byte goes only after that.
struct LatencyProbe
{
    LatencyProbe(int count, Clock::duration gap) : count(count), gap(gap), written(count), done(count) {}

    // On the receiving side, when the byte now in flight has been handled.
    void Arrived()
    {
        done[index.load()] = Clock::now();
        handled.release();
    }

    // Writes `count` bytes that never repeat the one before, paced `gap`
    // apart; ends the event loop afterwards when one is running.
    std::thread StartBoard(std::function<void(unsigned char)> write, bool endEventLoop)
    {
        return std::thread([this, write = std::move(write), endEventLoop] {
            auto next = Clock::now() + std::chrono::milliseconds(50);
            for (int i = 0; i < count; ++i) {
                PaceUntil(next);
                index.store(i);
                written[i] = Clock::now();
                write(static_cast<unsigned char>(i * 37 + 1));
                handled.acquire();
                next = written[i] + gap;
            }
            if (endEventLoop)
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
    }

    std::vector<double> Latencies() const
    {
        std::vector<double> latency(count);
        for (int i = 0; i < count; ++i)
            latency[i] = Micros(done[i] - written[i]);
        return latency;
    }

    const int count;
    const Clock::duration gap;
    std::vector<Clock::time_point> written, done;
    std::atomic<int> index{0};
    std::binary_semaphore handled{0};
};

// Bare device: a writer and a poll + read loop on a pseudo-terminal of the same kind.
std::vector<double> BaselineLatency(int count, Clock::duration gap)
{
    int board = -1, terminal = -1;
    termios raw = {};
    ::cfmakeraw(&raw);
    ::openpty(&board, &terminal, nullptr, &raw, nullptr);
    LatencyProbe probe(count, gap);
    std::thread reader([&] {
        for (int i = 0; i < count; ++i) {
            pollfd fd = {terminal, POLLIN, 0};
            ::poll(&fd, 1, -1);
            unsigned char byte;
            if (::read(terminal, &byte, 1) == 1)
                probe.Arrived();
        }
    });
    std::thread writer = probe.StartBoard([&](unsigned char byte) { [[maybe_unused]] ssize_t n = ::write(board, &byte, 1); },
                                          false);
    writer.join();
    reader.join();
    ::close(board);
    ::close(terminal);
    return probe.Latencies();
}

// What any Qt panel pays per byte: a socket notifier, a one-byte read and a
// small synchronous repaint, with no serial component or meter drawing.
struct BareRepaint : QWidget
{
    int value = 0;
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(value, value, value));
    }
};

// The same as the panel's path with Qt alone: a socket notifier on the
// terminal, a one-byte read and a small synchronous repaint.
std::vector<double> BareQtLatency(int count, Clock::duration gap)
{
    int board = -1, terminal = -1;
    termios raw = {};
    ::cfmakeraw(&raw);
    ::openpty(&board, &terminal, nullptr, &raw, nullptr);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    QWidget window;
    window.setGeometry(235, 207, 539, 350);
    auto *meter = new BareRepaint;
    meter->setParent(&window);
    meter->setGeometry(177, 30, 296, 208);
    window.show();
    QCoreApplication::processEvents();
    LatencyProbe probe(count, gap);
    QSocketNotifier notifier(terminal, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, meter, [&] {
        unsigned char byte;
        while (::read(terminal, &byte, 1) == 1) {
            meter->value = byte;
            meter->repaint(QRect(140, 60, 20, 140));
            probe.Arrived();
        }
    });
    std::thread writer = probe.StartBoard([&](unsigned char byte) { [[maybe_unused]] ssize_t n = ::write(board, &byte, 1); },
                                          true);
    QCoreApplication::exec();
    writer.join();
    ::close(board);
    ::close(terminal);
    return probe.Latencies();
}

int Latency(int count)
{
    const auto gap = std::chrono::microseconds(1500); // isolated bytes, a little slower than the line
    const Summary bare = Summarise(BaselineLatency(count, gap));
    const Summary bareQt = Summarise(BareQtLatency(count, gap));

    PanelOnPty panel;
    LatencyProbe probe(count, gap);
    // OnChange follows the repaint: the byte has been shown.
    QObject::connect(Form1->VrMeter1, &TVrMeter::OnChange, Form1, [&] { probe.Arrived(); });
    std::thread board = probe.StartBoard([&](unsigned char byte) { panel.pty.send(QByteArray(1, char(byte))); }, true);
    QCoreApplication::exec();
    board.join();
    const std::vector<double> latency = probe.Latencies();
    const Summary shownSummary = Summarise(latency);
    char figure[128], base[128], ratio[64];
    std::snprintf(figure, sizeof figure, "median %.1f µs, p99 %.1f µs (n=%zu)", shownSummary.median, shownSummary.p99,
                  shownSummary.count);
    std::snprintf(base, sizeof base, "poll+read: median %.1f µs, p99 %.1f µs", bare.median, bare.p99);
    std::snprintf(ratio, sizeof ratio, "%.1fx", shownSummary.median / bare.median);
    Row("latency: byte written to meter repainted", figure, "—", base, ratio);
    std::snprintf(figure, sizeof figure, "median %.1f µs, p99 %.1f µs", shownSummary.median - bare.median,
                  shownSummary.p99 - bare.p99);
    std::snprintf(base, sizeof base, "bare Qt read + repaint: median %.1f µs, p99 %.1f µs added", bareQt.median - bare.median,
                  bareQt.p99 - bare.p99);
    std::snprintf(ratio, sizeof ratio, "%.2fx", (shownSummary.median - bare.median) / (bareQt.median - bare.median));
    Row("added latency (panel − bare device)", figure, "median ≤ 100 µs, p99 ≤ 1000 µs", base, ratio);
    std::snprintf(figure, sizeof figure, "%.1f MB", PeakRssKb() / 1024.0);
    Row("peak resident memory (latency run)", figure, "≤ 40 MB", "—", "—");
    Application->DestroyForms();
    return 0;
}

int Rate(int bytes)
{
    PanelOnPty panel;
    panel.blocking();
    int shownCount = 0;
    bool inOrder = true;
    Clock::time_point first, last;
    QObject::connect(Form1->VrMeter1, &TVrMeter::OnChange, Form1, [&] {
        const int expected = static_cast<unsigned char>(shownCount * 7 + 1);
        if (Form1->VrMeter1->Position() != expected)
            inOrder = false;
        if (shownCount == 0)
            first = Clock::now();
        last = Clock::now();
        if (++shownCount == bytes)
            QCoreApplication::exit(0);
    });
    std::thread board([&] {
        QByteArray stream(bytes, Qt::Uninitialized);
        for (int i = 0; i < bytes; ++i)
            stream[i] = char(i * 7 + 1); // every byte differs from the one before
        panel.pty.send(stream);
    });
    QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(0); }); // a stall ends the run
    QCoreApplication::exec();
    board.join();
    const double seconds = std::chrono::duration<double>(last - first).count();
    const double rate = seconds > 0 ? (shownCount - 1) / seconds : 0;
    char figure[160], ratio[64];
    std::snprintf(figure, sizeof figure, "%.0f bytes/s, %d of %d read and drawn%s", rate, shownCount, bytes,
                  inOrder ? ", in order" : ", OUT OF ORDER");
    std::snprintf(ratio, sizeof ratio, "%.1fx line rate", rate / 960.0);
    Row("sustained rate (flood)", figure, "≥ 20x line rate", "9600 bit/s line: 960 bytes/s", ratio);
    Application->DestroyForms();
    return shownCount == bytes && inOrder ? 0 : 1;
}

// The board simulator on its own pseudo-terminal, sending at the line rate.
struct SimulatedBoard
{
    DeviceMap map;
    pid_t child = 0;
    explicit SimulatedBoard(const char *sim)
    {
        const char *argv[] = {sim, "--rate", "960", "--input", "ramp", "--quiet", nullptr};
        if (::posix_spawn(&child, sim, nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
            std::fprintf(stderr, "panelbench: cannot start %s\n", sim);
        for (int i = 0; i < 100 && !QFileInfo(map.entry(1)).isSymLink(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SimulatedBoard()
    {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
};

// Runs the event loop for `seconds` after a second to settle; returns the CPU
// share used meanwhile and, through `counter`, what it counted.
double CpuShare(int seconds, int &counter)
{
    double share = 0;
    QTimer::singleShot(1000, qApp, [&] {
        counter = 0;
        const double cpuStart = CpuSeconds();
        auto wall = std::make_shared<QElapsedTimer>();
        wall->start();
        QTimer::singleShot(seconds * 1000, qApp, [&, cpuStart, wall] {
            share = (CpuSeconds() - cpuStart) / (wall->elapsed() / 1000.0);
            QCoreApplication::exit(0);
        });
    });
    QCoreApplication::exec();
    return share;
}

double BareQtCpuShare(const char *sim, int seconds, int &bytes)
{
    SimulatedBoard board(sim);
    const int fd = ::open(QFile::encodeName(QFileInfo(board.map.entry(1)).canonicalFilePath()).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios raw = {};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    QWidget window;
    window.setGeometry(235, 207, 539, 350);
    auto *meter = new BareRepaint;
    meter->setParent(&window);
    meter->setGeometry(177, 30, 296, 208);
    window.show();
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, meter, [&] {
        unsigned char byte;
        while (::read(fd, &byte, 1) == 1) {
            meter->value = byte;
            meter->repaint(QRect(140, 60, 20, 140));
            ++bytes;
        }
    });
    const double share = CpuShare(seconds, bytes);
    ::close(fd);
    return share;
}

int Cpu(const char *sim, int seconds)
{
    int bareBytes = 0;
    const double bare = BareQtCpuShare(sim, seconds, bareBytes);

    SimulatedBoard board(sim);
    Application->SetExceptionReporter([](const QString &message, bool) {
        std::fprintf(stderr, "panelbench: report: %s\n", qPrintable(message));
    });
    Application->CreateForm(&Form1);
    Form1->Show();
    int shown = 0;
    QObject::connect(Form1->VrMeter1, &TVrMeter::OnChange, Form1, [&] { ++shown; });
    const double share = CpuShare(seconds, shown);
    char figure[160], base[160], ratio[32];
    std::snprintf(figure, sizeof figure, "%.2f%% of one core (%d bytes shown in %d s)", share * 100, shown, seconds);
    std::snprintf(base, sizeof base, "bare Qt read + repaint per byte: %.2f%% (%d bytes)", bare * 100, bareBytes);
    std::snprintf(ratio, sizeof ratio, "%.2fx", share / bare);
    Row("CPU at line rate (960 bytes/s)", figure, "≤ 3%", base, ratio);
    Application->DestroyForms();
    return 0;
}

int Idle(int seconds)
{
    PanelOnPty panel;
    // Let start-up work drain before measuring.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The run's end comes from a thread of its own, started before the
    // measurement, so the GUI thread has nothing to wake it but the panel.
    std::binary_semaphore go(0);
    std::thread ender([&go, seconds] {
        go.acquire();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    const QString gui = QString::number(::gettid());
    const QString enderTask = [] {
        QStringList tasks = Tasks();
        return tasks.isEmpty() ? QString() : tasks.last();
    }();
    const QStringList tasks = Tasks();
    std::vector<long> before;
    for (const QString &task : tasks)
        before.push_back(Wakeups(task));
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    go.release();
    QCoreApplication::exec();
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    long guiWakeups = 0, otherWakeups = 0;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const long delta = Wakeups(tasks[i]) - before[i];
        if (tasks[i] == gui)
            guiWakeups += delta;
        else if (tasks[i] != enderTask)
            otherWakeups += delta;
    }
    ender.join();
    char figure[240];
    std::snprintf(figure, sizeof figure, "%.2f ms CPU in %.1f s (the run's own end included); GUI thread woke %ld "
                  "times (1 is the end of the run), other threads %ld", cpu * 1000, wall, guiWakeups, otherWakeups);
    Row("idle, port open", figure, "< 1 ms CPU, no wake-ups of its own", "—", "—");
    Application->DestroyForms();
    return 0;
}

// Hours on the bench, compressed: the board sends at the full line rate,
// "Send and Get" is pressed once a second, resident memory and CPU are
// sampled; any byte lost, repeated or reordered fails the run.
int Soak(int minutes)
{
    PanelOnPty panel;
    panel.blocking();
    qint64 shown = 0, firstBad = -1;
    QObject::connect(Form1->VrMeter1, &TVrMeter::OnChange, Form1, [&] {
        if (firstBad < 0 && Form1->VrMeter1->Position() != static_cast<unsigned char>(shown * 7 + 1))
            firstBad = shown;
        ++shown;
    });
    std::atomic<bool> stop{false};
    std::atomic<qint64> sent{0}, answered{0};
    std::atomic<double> boardCpu{0}; // the simulated board's own CPU, not the panel's
    std::thread board([&] {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / 9600));
        auto next = Clock::now();
        qint64 i = 0;
        while (!stop) {
            PaceUntil(next);
            next += period;
            const char byte = char(i * 7 + 1);
            panel.pty.send(QByteArray(1, byte));
            sent = ++i;
            timespec own = {};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
            boardCpu = own.tv_sec + own.tv_nsec / 1e9;
            pollfd fd = {panel.pty.board(), POLLIN, 0};
            char buffer[16];
            if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
                const ssize_t n = ::read(panel.pty.board(), buffer, sizeof buffer);
                if (n > 0)
                    answered += n;
            }
        }
    });
    int presses = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, Form1, [&] {
        Form1->Button1->Click();
        ++presses;
    });
    press.start(1000);
    struct Sample { double minute; long residentKb; double cpuShare; };
    std::vector<Sample> samples;
    double lastCpu = CpuSeconds() - boardCpu;
    auto lastTime = Clock::now();
    const auto start = lastTime;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, Form1, [&] {
        const auto now = Clock::now();
        const double cpu = CpuSeconds() - boardCpu;
        samples.push_back({std::chrono::duration<double>(now - start).count() / 60.0, ResidentKb(),
                           (cpu - lastCpu) / std::chrono::duration<double>(now - lastTime).count()});
        std::fprintf(stderr, "soak: %5.1f min  %6.1f MB  %5.2f%% CPU  %lld bytes shown\n", samples.back().minute,
                     samples.back().residentKb / 1024.0, samples.back().cpuShare * 100, shown);
        lastCpu = cpu;
        lastTime = now;
        if (firstBad >= 0 || now - start >= std::chrono::minutes(minutes))
            QCoreApplication::exit(0);
    });
    sampler.start(minutes > 1 ? 30000 : 5000);
    QCoreApplication::exec();
    stop = true;
    board.join();
    for (int i = 0; i < 50 && shown < sent; ++i) { // the last bytes in flight
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool lost = firstBad >= 0 || shown != sent;
    char figure[300];
    const Sample first = samples.empty() ? Sample{} : samples.front();
    const Sample last = samples.empty() ? Sample{} : samples.back();
    std::snprintf(figure, sizeof figure,
                  "%d min: %lld bytes sent, %lld shown in order; %d presses, %lld bytes at the board; resident %.1f MB "
                  "at %.1f min, %.1f MB at %.1f min; CPU %.2f%% then %.2f%%",
                  minutes, sent.load(), shown, presses, answered.load(), first.residentKb / 1024.0, first.minute,
                  last.residentKb / 1024.0, last.minute, first.cpuShare * 100, last.cpuShare * 100);
    Row("soak at line rate, a press a second", figure, "no byte lost", "—", "—");
    if (lost)
        std::fprintf(stderr, "soak: BYTES LOST OR OUT OF ORDER: first bad byte %lld, %lld sent, %lld shown\n",
                     firstBad, sent.load(), shown);
    Application->DestroyForms();
    return lost ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: panelbench latency|rate|cpu|idle|soak [options]\n");
        return 2;
    }
    Application->Initialize();
    const QByteArray mode = argv[1];
    if (mode == "latency")
        return Latency(Option(argc, argv, "--count", 3000));
    if (mode == "rate")
        return Rate(Option(argc, argv, "--bytes", 200000));
    if (mode == "cpu")
        return Cpu(TextOption(argc, argv, "--sim") ? TextOption(argc, argv, "--sim") : "tvk41-sim",
                   Option(argc, argv, "--seconds", 10));
    if (mode == "idle")
        return Idle(Option(argc, argv, "--seconds", 10));
    if (mode == "soak")
        return Soak(Option(argc, argv, "--minutes", 10));
    std::fprintf(stderr, "panelbench: unknown mode %s\n", argv[1]);
    return 2;
}
