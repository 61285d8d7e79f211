#pragma once

#include "comdevice.h"
#include "component.h"
#include "exception.h"

#include <QObject>
#include <QSerialPort>

// Settings types of the serial-port component, registered with the
// meta-object system so that a stored design can name their values.
namespace CportTypes {
Q_NAMESPACE

enum TBaudRate : int {
    brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400,
    br19200, br38400, br56000, br57600, br115200, br128000, br256000,
};
Q_ENUM_NS(TBaudRate)

enum TStopBits : int { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
Q_ENUM_NS(TStopBits)

enum TDataBits : int { dbFive, dbSix, dbSeven, dbEight };
Q_ENUM_NS(TDataBits)

enum TParityBits : int { prNone, prOdd, prEven, prMark, prSpace };
Q_ENUM_NS(TParityBits)

enum TDTRFlowControl : int { dtrDisable, dtrEnable, dtrHandshake };
Q_ENUM_NS(TDTRFlowControl)

enum TRTSFlowControl : int { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
Q_ENUM_NS(TRTSFlowControl)

enum TComEvent : int {
    evRxChar = 0x001, evTxEmpty = 0x002, evRxFlag = 0x004, evRing = 0x008, evBreak = 0x010,
    evCTS = 0x020, evDSR = 0x040, evError = 0x080, evRLSD = 0x100, evRx80Full = 0x200,
};
Q_DECLARE_FLAGS(TComEvents, TComEvent)
Q_FLAG_NS(TComEvents)

// The number of bits per second that a baud-rate setting stands for.
int BaudRateToBits(TBaudRate rate);

} // namespace CportTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(CportTypes::TComEvents)
using namespace CportTypes;

class TComParity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CportTypes::TParityBits Bits MEMBER Bits)
public:
    using QObject::QObject;
    TParityBits Bits = prNone;
};

class TComFlowControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool OutCTSFlow MEMBER OutCTSFlow)
    Q_PROPERTY(bool OutDSRFlow MEMBER OutDSRFlow)
    Q_PROPERTY(CportTypes::TDTRFlowControl ControlDTR MEMBER ControlDTR)
    Q_PROPERTY(CportTypes::TRTSFlowControl ControlRTS MEMBER ControlRTS)
    Q_PROPERTY(bool XonXoffOut MEMBER XonXoffOut)
    Q_PROPERTY(bool XonXoffIn MEMBER XonXoffIn)
public:
    using QObject::QObject;
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    TDTRFlowControl ControlDTR = dtrDisable;
    TRTSFlowControl ControlRTS = rtsDisable;
    bool XonXoffOut = false;
    bool XonXoffIn = false;
};

// The error that every port operation raises; its message names the port,
// the device, what failed and what to do about it.
class EComPort : public Exception
{
public:
    using Exception::Exception;
};

// A serial port. Open() applies the settings and holds the device
// exclusively; OnRxChar is raised on the GUI thread while received bytes
// are waiting, once per handler run, so a handler that reads one byte per
// notification sees every byte in order.
class TCustomComPort : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(CportTypes::TBaudRate BaudRate MEMBER m_baudRate)
    Q_PROPERTY(QString Port MEMBER m_port)
    Q_PROPERTY(TComParity *Parity READ Parity CONSTANT)
    Q_PROPERTY(CportTypes::TStopBits StopBits MEMBER m_stopBits)
    Q_PROPERTY(CportTypes::TDataBits DataBits MEMBER m_dataBits)
    Q_PROPERTY(CportTypes::TComEvents Events MEMBER m_events)
    Q_PROPERTY(TComFlowControl *FlowControl READ FlowControl CONSTANT)

public:
    // The most received bytes that wait in the component; past that the
    // kernel's buffer holds them, and a flooding device cannot grow memory.
    static constexpr qint64 ReadBufferSize = 4096;

    explicit TCustomComPort(QObject *AOwner = nullptr);
    ~TCustomComPort() override;

    void Open();
    // Releases the port; on a closed port it does nothing.
    void Close();
    bool Connected() const;
    // Takes up to Count received bytes; returns how many were stored.
    int Read(void *Buffer, int Count);
    // Queues Count bytes for sending and starts sending them; raises
    // EComPort when the port is not open or the device refuses them.
    int Write(const void *Buffer, int Count);

    TComParity *Parity() const { return m_parity; }
    TComFlowControl *FlowControl() const { return m_flowControl; }
    QString Port() const { return m_port; }
    // The device the last Open() resolved the port to.
    ComDevice Device() const { return m_device; }
    // The open device's file descriptor, -1 while closed.
    int Handle() const { return Connected() ? static_cast<int>(m_serial->handle()) : -1; }
    // Bytes received and not yet read.
    qint64 InputCount() const;

signals:
    void OnRxChar(TObject *Sender, int Count);

protected:
    bool event(QEvent *event) override;

private:
    void ApplySettings();
    [[noreturn]] void FailOpen(const QString &reason);
    void ClearModemLines();
    void PrepareHangupFreeClose();
    void ScheduleRxChar();
    void DeliverRxChar();
    void HandleError(QSerialPort::SerialPortError error);
    void Shutdown();

    TBaudRate m_baudRate = br9600;
    QString m_port = QStringLiteral("COM1");
    TComParity *m_parity = nullptr;
    TStopBits m_stopBits = sbOneStopBit;
    TDataBits m_dataBits = dbEight;
    TComEvents m_events = evRxChar | evTxEmpty | evRxFlag | evRing | evBreak | evCTS | evDSR | evError | evRLSD | evRx80Full;
    TComFlowControl *m_flowControl = nullptr;

    QSerialPort *m_serial = nullptr;
    ComDevice m_device;
    bool m_rxPending = false;
};

class TComPort : public TCustomComPort
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TComPort(QObject *AOwner = nullptr) : TCustomComPort(AOwner) {}
};
