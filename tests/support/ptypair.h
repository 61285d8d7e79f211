#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A pseudo-terminal pair in raw mode: the panel opens the terminal's device
// (`devicePath`), the test plays the board on the other end (`board`).
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return m_board >= 0; }
    int board() const { return m_board; }
    QString devicePath() const { return m_path; }

    void send(const QByteArray &bytes);
    // Whatever the panel wrote, waiting up to `timeoutMs` for `expected` bytes.
    QByteArray receive(int expected, int timeoutMs = 2000);
    // The board hangs up: closes its end.
    void hangUp();

private:
    int m_board = -1;
    QString m_path;
};

// A private device map: COM names resolve through a temporary
// $XDG_CONFIG_HOME for as long as this lives.
class DeviceMap
{
public:
    DeviceMap();
    ~DeviceMap();
    // Points comN at `target` (a symlink, as the user would make it).
    void point(int number, const QString &target);
    QString entry(int number) const;
    QString configHome() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// CPU time (user + system) this process has used, in milliseconds.
double ProcessCpuMs();

// This process's resident memory now, in kB.
long ResidentKb();
