#pragma once

#include <QString>

// Where a port name leads on this machine. "COMn" goes through a per-user
// device map, as a Windows-compatibility layer does:
//   $XDG_CONFIG_HOME/tvk41-panel/dosdevices/comn -> /dev/ttyUSB0 (a symlink)
// and without an entry COMn is /dev/ttyS<n-1>. Any other name is a device
// path ("/dev/ttyACM0") or a name under /dev ("ttyACM0").
struct ComDevice
{
    QString port;     // as the design names it: "COM1"
    QString mapEntry; // the device-map entry consulted, if any
    QString path;     // the device to open, symlinks resolved where it exists

    // "COM1 (/dev/ttyUSB0)", for reports.
    QString Describe() const;
};

QString DeviceMapDirectory();
ComDevice ResolveComDevice(const QString &port);
