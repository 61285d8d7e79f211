// tvk41-sim: plays the I/O board on a pseudo-terminal. It points COMn of the
// panel's device map at the terminal, prints each output byte it receives as
// eight bits, answers each with one ADC sample, paced at the line's real rate,
// and on request sends samples unprompted. SIGINT or SIGTERM puts the device
// map back as it was.
#include "boardsim.h"
#include "comdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The handler only sets this flag, which is all a signal handler may portably do; the main loop
// tests it and leaves normally, so destructors run.
volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

using Clock = std::chrono::steady_clock;

struct Options
{
    AdcInput input = AdcInput::Sine;
    double rate = 0; // unprompted samples per second
    std::string port = "COM1";
    bool quiet = false;
};

[[noreturn]] void Usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: tvk41-sim [--input sine|ramp|echo] [--rate SAMPLES_PER_SECOND] [--port COMn] [--quiet]\n"
                 "  Plays the I/O board on a pseudo-terminal and points COMn (default COM1) of the\n"
                 "  panel's device map at it. Answers each output byte with one ADC sample of the\n"
                 "  simulated input (default: a sine of 10 s period); --rate also sends samples\n"
                 "  unprompted. Bytes go out at the pace of a 9600 bit/s line.\n");
    std::exit(code);
}

Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and advances i, so the loop does not read the value as an
        // option. Usage does not return, so a missing value ends the program here.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage(2);
            return argv[++i];
        };
        if (arg == "--input") {
            if (!ParseAdcInput(value(), options.input))
                Usage(2);
        } else if (arg == "--rate") {
            char *end = nullptr;
            const std::string text = value();
            options.rate = std::strtod(text.c_str(), &end);
            // Rejects trailing text, negative rates and anything above 960 per second, the number
            // of ten-bit characters that fit into 9600 bit/s.
            if (*end || options.rate < 0 || options.rate > 1.0 / LineByteSeconds)
                Usage(2);
        } else if (arg == "--port") {
            options.port = value();
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(0);
        } else {
            Usage(2);
        }
    }
    return options;
}

// Points the device-map entry at the terminal and puts back the old link.
class DeviceMapEntry
{
public:
    bool Point(const QString &entry, const QString &target)
    {
        m_entry = entry;
        const QFileInfo info(entry);
        // Tested before exists(), which follows the link and is false for a dangling one. The old
        // target is saved before the link is removed; a real file or device at this path is never
        // replaced.
        if (info.isSymLink()) {
            m_previous = info.symLinkTarget();
            m_hadPrevious = true;
            QFile::remove(entry);
        } else if (info.exists()) {
            std::fprintf(stderr, "tvk41-sim: %s exists and is not a symlink; leaving it alone\n", qPrintable(entry));
            return false;
        }
        QDir().mkpath(info.absolutePath());
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(entry).constData()) != 0) {
            std::fprintf(stderr, "tvk41-sim: cannot create %s: %s\n", qPrintable(entry), std::strerror(errno));
            return false;
        }
        // Set only once the new link exists, so the destructor does not remove an entry that this
        // object did not create.
        m_pointed = true;
        return true;
    }

    ~DeviceMapEntry()
    {
        if (!m_pointed)
            return;
        QFile::remove(m_entry);
        if (m_hadPrevious)
            [[maybe_unused]] int rc = ::symlink(QFile::encodeName(m_previous).constData(), QFile::encodeName(m_entry).constData());
    }

private:
    QString m_entry;
    QString m_previous;
    bool m_hadPrevious = false;
    bool m_pointed = false;
};

// In raw mode the terminal neither echoes nor translates bytes. With echo on, samples written to
// the master would come back and be read as output bytes from the panel.
void MakeRaw(int fd)
{
    termios settings = {};
    if (::tcgetattr(fd, &settings) != 0)
        return;
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    ::tcsetattr(fd, TCSANOW, &settings);
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    // Non-blocking, so a write to a full terminal buffer returns at once and cannot stall the
    // loop.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("tvk41-sim: cannot open a pseudo-terminal");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    // Keep the terminal's own end open too, so the line stays up while the
    // panel closes and opens it, and set it raw from the start.
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        std::perror("tvk41-sim: cannot open the terminal");
        return 1;
    }
    MakeRaw(slave);

    const ComDevice com = ResolveComDevice(QString::fromStdString(options.port));
    // An empty map entry marks a name that is not COMn. This is checked before the device map is
    // touched.
    if (com.mapEntry.isEmpty()) {
        std::fprintf(stderr, "tvk41-sim: %s is not a COMn name\n", options.port.c_str());
        return 2;
    }
    // Installed before the link is changed, so that from then on these signals end the loop
    // instead of killing the process with the link still in place.
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::signal(SIGHUP, Stop);
    // Its destructor restores the old link on every return from main, so it must live as long as
    // the loop.
    DeviceMapEntry entry;
    if (!entry.Point(com.mapEntry, device))
        return 1;
    std::printf("tvk41-sim: board on %s, %s -> %s\n", qPrintable(device), options.port.c_str(), qPrintable(com.mapEntry));
    // Output to a pipe is buffered, so without the flush a program waiting for this line would not
    // see it yet.
    std::fflush(stdout);

    const auto start = Clock::now();
    // Ten bits at 9600 bit/s take about 1.04 ms.
    const auto bytePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(LineByteSeconds));
    const auto samplePeriod = options.rate > 0
                                  ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.rate))
                                  : Clock::duration::max();
    auto nextSend = start;
    // Without --rate this is the far end of the clock, so the unprompted branch never comes due
    // and sets no timeout.
    auto nextSample = options.rate > 0 ? start + samplePeriod : Clock::time_point::max();
    std::deque<uint8_t> outgoing;
    unsigned samples = 0;
    uint8_t lastOutput = 0;
    // Answers and unprompted samples share one counter and one queue, so a ramp continues across
    // both: 0, 5, 10 and so on, whatever caused each sample.
    auto enqueueSample = [&] {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outgoing.push_back(AdcSample(options.input, seconds, samples++, lastOutput));
    };

    while (!g_stop) {
        const auto now = Clock::now();
        auto wake = nextSample;
        // Queued bytes need a wake-up when the line is next free; taking at least the current time
        // keeps an overdue send from giving a wake time in the past.
        if (!outgoing.empty())
            wake = std::min(wake, std::max(now, nextSend));
        timespec timeout = {};
        timespec *timeoutPointer = nullptr;
        // With nothing queued and no rate the pointer stays null, and ppoll sleeps until input or
        // a signal arrives.
        if (wake != Clock::time_point::max()) {
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wake - now, Clock::duration::zero()));
            timeout.tv_sec = wait.count() / 1000000000;
            timeout.tv_nsec = wait.count() % 1000000000;
            timeoutPointer = &timeout;
        }
        pollfd fd = {master, POLLIN, 0};
        const int ready = ::ppoll(&fd, 1, timeoutPointer, nullptr);
        // An interrupted wait is not an error: the loop goes round and tests g_stop again.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fd.revents & POLLIN)) {
            uint8_t buffer[256];
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            // A failed read returns -1, so the loop body is skipped.
            for (ssize_t i = 0; i < count; ++i) {
                // Stored before the sample is taken, so in echo mode a received 0x05 is answered
                // with that same 0x05.
                lastOutput = buffer[i];
                if (!options.quiet)
                    std::printf("received %s\n", FormatOutputByte(buffer[i]).c_str());
                enqueueSample();
            }
            std::fflush(stdout);
        }
        // Advancing by whole periods from the planned time, not from now, keeps the average rate;
        // after a late wake-up the loop queues each sample that fell due.
        while (Clock::now() >= nextSample) {
            enqueueSample();
            nextSample += samplePeriod;
        }
        // One byte per character time, as the real line carries them.
        while (!outgoing.empty() && Clock::now() >= nextSend) {
            const uint8_t byte = outgoing.front();
            outgoing.pop_front();
            // A full buffer means nobody reads the line: the byte is lost, as on a real line.
            [[maybe_unused]] const ssize_t written = ::write(master, &byte, 1);
            // Keep the long-run pace exact; after a pause, do not burst to catch up.
            nextSend = std::max(nextSend + bytePeriod, Clock::now());
        }
    }
    ::close(slave);
    ::close(master);
    return 0;
}
