#include "Cport.h"

#include "application.h"
#include "classregistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

RegisterClass(TComPort);

namespace CportTypes {
int BaudRateToBits(TBaudRate rate)
{
    static constexpr int bits[] = {9600, 110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    const int index = static_cast<int>(rate);
    return index >= 0 && index < int(std::size(bits)) ? bits[index] : 9600;
}
}

namespace {

const QEvent::Type RxCharEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QString MapHint(const ComDevice &device)
{
    const QString entry = device.mapEntry.isEmpty()
                              ? DeviceMapDirectory() + QStringLiteral("/com1")
                              : device.mapEntry;
    return QStringLiteral("ln -sfn /dev/ttyUSB0 %1").arg(entry);
}

QString FileKind(const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return QStringLiteral("a regular file");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a directory");
    if (S_ISBLK(info.st_mode))
        return QStringLiteral("a block device");
    return QStringLiteral("not a terminal device");
}

// The reasons an open fails, in the operator's terms, each with its remedy.
QString NoSuchDevice(const ComDevice &device)
{
    return QStringLiteral("no such device; connect the board, or point %1 at its device: %2")
        .arg(device.port, MapHint(device));
}

QString NotASerialDevice(const ComDevice &device, const QString &what)
{
    return QStringLiteral("not a serial device (%1); point %2 at the board's device: %3")
        .arg(what, device.port, MapHint(device));
}

QString PermissionDenied()
{
    return QStringLiteral("permission denied; add your user to the dialout group (sudo adduser $USER dialout) "
                          "and log in again");
}

QString DeviceBusy()
{
    return QStringLiteral("device busy; another program is using it. Close that program, then restart the panel");
}

} // namespace

TCustomComPort::TCustomComPort(QObject *AOwner)
    : TComponent(AOwner), m_parity(new TComParity(this)), m_flowControl(new TComFlowControl(this))
{
}

TCustomComPort::~TCustomComPort() { Close(); }

bool TCustomComPort::Connected() const { return m_serial && m_serial->isOpen(); }

qint64 TCustomComPort::InputCount() const { return Connected() ? m_serial->bytesAvailable() : 0; }

void TCustomComPort::FailOpen(const QString &reason)
{
    if (m_serial) {
        m_serial->close();
        m_serial->deleteLater();
        m_serial = nullptr;
    }
    throw EComPort(QStringLiteral("%1: %2").arg(m_device.Describe(), reason));
}

void TCustomComPort::Open()
{
    if (Connected())
        return;
    m_device = ResolveComDevice(m_port);
    const QByteArray path = QFile::encodeName(m_device.path);

    // Look before opening: a map entry that points at a file or a folder must
    // not be opened (and so never written to).
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0)
        FailOpen(errno == EACCES ? PermissionDenied() : NoSuchDevice(m_device));
    if (!S_ISCHR(info.st_mode))
        FailOpen(NotASerialDevice(m_device, FileKind(info)));

    m_serial = new QSerialPort(this);
    m_serial->setPortName(m_device.path);
    m_serial->setReadBufferSize(ReadBufferSize);
    ApplySettings();
    if (!m_serial->open(QIODevice::ReadWrite)) {
        switch (m_serial->error()) {
        case QSerialPort::DeviceNotFoundError:
            FailOpen(NoSuchDevice(m_device));
        case QSerialPort::PermissionError:
            // Qt reports a busy device and a forbidden one alike.
            FailOpen(::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES ? PermissionDenied()
                                                                                     : DeviceBusy());
        case QSerialPort::UnsupportedOperationError:
            FailOpen(NotASerialDevice(m_device, QStringLiteral("it does not accept serial settings")));
        default:
            FailOpen(QStringLiteral("cannot open: %1").arg(m_serial->errorString()));
        }
    }
    // Qt's lock file and TIOCEXCL keep other programs out, but not a second
    // process running as root; an advisory lock on the device covers that.
    if (::flock(static_cast<int>(m_serial->handle()), LOCK_EX | LOCK_NB) != 0)
        FailOpen(DeviceBusy());
    ClearModemLines();
    PrepareHangupFreeClose();
    // Whatever arrived before the port was ours is stale.
    m_serial->clear(QSerialPort::Input);

    connect(m_serial, &QSerialPort::readyRead, this, &TCustomComPort::DeliverRxChar);
    connect(m_serial, &QSerialPort::errorOccurred, this, &TCustomComPort::HandleError);
}

void TCustomComPort::ApplySettings()
{
    m_serial->setBaudRate(BaudRateToBits(m_baudRate));
    static constexpr QSerialPort::DataBits dataBits[] = {QSerialPort::Data5, QSerialPort::Data6,
                                                         QSerialPort::Data7, QSerialPort::Data8};
    m_serial->setDataBits(dataBits[std::clamp(int(m_dataBits), 0, 3)]);
    static constexpr QSerialPort::Parity parity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                     QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                     QSerialPort::SpaceParity};
    m_serial->setParity(parity[std::clamp(int(m_parity->Bits), 0, 4)]);
    static constexpr QSerialPort::StopBits stopBits[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                         QSerialPort::TwoStop};
    m_serial->setStopBits(stopBits[std::clamp(int(m_stopBits), 0, 2)]);
    const TComFlowControl &flow = *m_flowControl;
    if (flow.OutCTSFlow || flow.ControlRTS == rtsHandshake)
        m_serial->setFlowControl(QSerialPort::HardwareControl);
    else if (flow.XonXoffIn || flow.XonXoffOut)
        m_serial->setFlowControl(QSerialPort::SoftwareControl);
    else
        m_serial->setFlowControl(QSerialPort::NoFlowControl);
}

void TCustomComPort::ClearModemLines()
{
    // A device without modem lines (a pseudo-terminal) refuses these; that
    // is no failure: it has no lines to hold inactive.
    if (m_flowControl->ControlDTR != dtrHandshake)
        m_serial->setDataTerminalReady(m_flowControl->ControlDTR == dtrEnable);
    if (m_flowControl->ControlRTS == rtsDisable || m_flowControl->ControlRTS == rtsEnable)
        m_serial->setRequestToSend(m_flowControl->ControlRTS == rtsEnable);
    if (m_serial->error() == QSerialPort::UnsupportedOperationError)
        m_serial->clearError();
}

void TCustomComPort::PrepareHangupFreeClose()
{
    // Without HUPCL, closing does not toggle the modem lines.
    const int fd = static_cast<int>(m_serial->handle());
    termios settings = {};
    if (::tcgetattr(fd, &settings) == 0) {
        settings.c_cflag &= ~tcflag_t(HUPCL);
        ::tcsetattr(fd, TCSANOW, &settings);
    }
}

void TCustomComPort::Close()
{
    if (!m_serial)
        return;
    // Qt puts back the settings it found when it closes. Keep a second handle
    // past that, to leave a zero baud rate and no HUPCL behind: Linux then
    // does not raise DTR and RTS for a moment when the device is next opened.
    const int spare = m_serial->isOpen() ? ::fcntl(static_cast<int>(m_serial->handle()), F_DUPFD_CLOEXEC, 0) : -1;
    Shutdown();
    if (spare < 0)
        return;
    termios settings = {};
    if (::tcgetattr(spare, &settings) == 0) {
        settings.c_cflag &= ~tcflag_t(HUPCL);
        ::cfsetospeed(&settings, B0);
        ::cfsetispeed(&settings, B0);
        ::tcsetattr(spare, TCSANOW, &settings);
    }
    ::close(spare);
}

void TCustomComPort::Shutdown()
{
    m_serial->disconnect(this);
    m_serial->close();
    m_serial->deleteLater();
    m_serial = nullptr;
    m_rxPending = false;
}

int TCustomComPort::Read(void *Buffer, int Count)
{
    if (!Connected() || Count <= 0)
        return 0;
    const qint64 stored = m_serial->read(static_cast<char *>(Buffer), Count);
    return stored > 0 ? static_cast<int>(stored) : 0;
}

int TCustomComPort::Write(const void *Buffer, int Count)
{
    if (!Connected())
        throw EComPort(QStringLiteral("%1: the port is not open, so nothing was sent. Check that the board is "
                                      "connected, then restart the panel")
                           .arg(m_device.path.isEmpty() ? m_port : m_device.Describe()));
    if (Count <= 0)
        return 0;
    const qint64 queued = m_serial->write(static_cast<const char *>(Buffer), Count);
    if (queued != Count)
        throw EComPort(QStringLiteral("%1: sending failed: %2").arg(m_device.Describe(), m_serial->errorString()));
    // Hand the bytes to the driver now rather than on the next loop turn.
    m_serial->flush();
    return Count;
}

void TCustomComPort::ScheduleRxChar()
{
    if (m_rxPending || !Connected() || !m_events.testFlag(evRxChar) || m_serial->bytesAvailable() <= 0)
        return;
    m_rxPending = true;
    QCoreApplication::postEvent(this, new QEvent(RxCharEvent));
}

bool TCustomComPort::event(QEvent *event)
{
    if (event->type() != RxCharEvent)
        return TComponent::event(event);
    m_rxPending = false;
    DeliverRxChar();
    return true;
}

void TCustomComPort::DeliverRxChar()
{
    // New bytes while a notification is already on its way: that one comes first.
    if (m_rxPending || !Connected() || !m_events.testFlag(evRxChar))
        return;
    const qint64 waiting = m_serial->bytesAvailable();
    if (waiting <= 0)
        return;
    CallHandler([&] { emit OnRxChar(this, static_cast<int>(std::min<qint64>(waiting, INT_MAX))); });
    // Level-triggered: as long as the handler makes progress and bytes remain,
    // another notification follows, through the event loop so that clicks and
    // repaints get their turn between two bytes.
    if (Connected() && m_serial->bytesAvailable() > 0 && m_serial->bytesAvailable() < waiting)
        ScheduleRxChar();
}

void TCustomComPort::HandleError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // A hung-up device keeps failing every read; close at once, report once.
    const QString device = m_device.Describe();
    Shutdown();
    Application->HandleException(EComPort(
        QStringLiteral("%1: the device was disconnected, so the port is closed. Reconnect the board, "
                       "then restart the panel").arg(device)));
}
