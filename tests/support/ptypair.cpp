/*
 * Lets a test play the board on a pseudo-terminal, redirect the COM map and measure its own
 * process. PtyPair owns one non-blocking descriptor, which send and receive wait on with poll.
 * DeviceMap changes XDG_CONFIG_HOME for the whole process until its destructor puts it back, so it
 * has to exist before a COM name is resolved.
 */
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    int terminal = -1;
    char name[256] = {};
    termios raw = {};
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    if (::openpty(&m_board, &terminal, name, &raw, nullptr) != 0) {
        // Makes ok() false; the path stays empty.
        m_board = -1;
        return;
    }
    ::fcntl(m_board, F_SETFL, ::fcntl(m_board, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_board, F_SETFD, FD_CLOEXEC);
    // The panel opens the terminal by name; this end is not needed open, and
    // holding it would hide a hang-up from the panel.
    ::close(terminal);
    m_path = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() { hangUp(); }

void PtyPair::hangUp()
{
    if (m_board >= 0)
        ::close(m_board);
    // Lets the destructor run after an explicit hang-up without closing the descriptor twice.
    m_board = -1;
}

void PtyPair::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from done.
        const ssize_t n = ::write(m_board, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd = {m_board, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

QByteArray PtyPair::receive(int expected, int timeoutMs)
{
    QByteArray result;
    QElapsedTimer timer;
    timer.start();
    while (result.size() < expected && timer.elapsed() < timeoutMs) {
        pollfd fd = {m_board, POLLIN, 0};
        // Waiting in 20 ms slices keeps the overrun past timeoutMs small. A read takes whatever is
        // waiting, so the result can be longer than expected, or shorter after a timeout.
        if (::poll(&fd, 1, 20) > 0 && (fd.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(m_board, buffer, sizeof buffer);
            if (n > 0)
                result.append(buffer, n);
        }
    }
    return result;
}

DeviceMap::DeviceMap()
{
    // Tells a variable set to nothing from one not set, so that the destructor restores the right
    // one.
    m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QDir().mkpath(m_dir.path() + QStringLiteral("/tvk41-panel/dosdevices"));
}

DeviceMap::~DeviceMap()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString DeviceMap::entry(int number) const
{
    return m_dir.path() + QStringLiteral("/tvk41-panel/dosdevices/com%1").arg(number);
}

void DeviceMap::point(int number, const QString &target)
{
    // QFile::link does not replace an existing entry, so removing it first lets a test point the
    // same number elsewhere.
    QFile::remove(entry(number));
    QFile::link(target, entry(number));
}

double ProcessCpuMs()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    // 1 s and 250000 µs give 1250 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS: 5124 kB" yields 5124.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
