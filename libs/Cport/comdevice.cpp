/*
 * Turns a port name into the device path to open. COM names go through the per-user map first and
 * fall back to a ttyS device; other names become paths directly. Either result then has its
 * symlinks resolved if the target exists.
 */
#include "comdevice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QString ComDevice::Describe() const { return QStringLiteral("%1 (%2)").arg(port, path); }

QString DeviceMapDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, so the map never depends on the working
    // directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/tvk41-panel/dosdevices");
}

ComDevice ResolveComDevice(const QString &port)
{
    ComDevice device;
    device.port = port;
    // Matches COM1 to COM999 in either case. COM0 or COM01 does not match and becomes a plain name
    // under /dev.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(port);
    if (!match.hasMatch()) {
        device.path = port.startsWith(u'/') ? port : QStringLiteral("/dev/") + port;
    } else {
        const int number = match.captured(1).toInt();
        device.mapEntry = DeviceMapDirectory() + QStringLiteral("/com%1").arg(number);
        const QFileInfo entry(device.mapEntry);
        if (entry.isSymLink())
            device.path = entry.symLinkTarget(); // absolute, even when dangling
        else if (entry.exists())
            device.path = device.mapEntry;
        else
            device.path = QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    // Open the device itself, not a link to it: the lock that keeps a second
    // program out is named after the opened path.
    const QString canonical = QFileInfo(device.path).canonicalFilePath();
    // The canonical path is empty for a missing target; keeping the earlier path lets an error
    // report name it.
    if (!canonical.isEmpty())
        device.path = canonical;
    return device;
}
