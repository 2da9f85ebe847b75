// The first camera type's command port: finds the camera among the serial ports by an identity
// query and sends it palette, shutter and temperature-range commands.
//
// Frames are 55 AA, command, length, data, checksum (low byte of the sum of every byte before
// it), 5A. Every command opens the remembered port, writes its frame and closes the port again, so
// the port is free between commands. Used from the GUI thread only.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;

class QSerialUser : public QObject {
    Q_OBJECT
public:
    // Most of the identity reply that is looked at; more bytes are read and dropped.
    static constexpr int kMaxReplyBytes = 1024;
    static constexpr int kWriteWaitMs = 200;
    static constexpr int kIdentityWaitMs = 1000;

    explicit QSerialUser(QObject* parent = nullptr);
    ~QSerialUser() override;

    // The process-wide instance, made on first use.
    static QSharedPointer<QSerialUser> getInstance();

    // Finds and remembers the camera's port: the remembered one when it still opens, otherwise
    // the first candidate that answers the identity query.
    bool FindSerialPort();
    // Identity query on the open port: 1 when the camera answered.
    int CheckSerial();
    // Makes a new port object on the remembered name and opens it.
    bool OpenSerialPort();
    bool ChangeColorizeType(int nColorizeType);
    bool OpenShutter();
    // 0 selects the high-temperature range, any other value the low one.
    bool SwitchTempRange(int nTempRange);

    QString portName() const { return m_sPortName; }
    QString lastError() const { return m_sLastError; }

    // The frame of a command as bytes.
    static QByteArray makeFrame(quint8 nCommand, const QByteArray& data);
    // True when the reply carries the camera's identity ("RV227 New").
    static bool isIdentityReply(const QByteArray& reply);

    // Tests: the candidate ports (system locations) in place of the system's serial ports, and
    // the identity wait. Empty function / 0 restore the defaults.
    using PortLister = std::function<QStringList()>;
    static void SetPortLister(PortLister lister);
    static void SetIdentityWaitMs(int nMs);

public slots:
    void slot_ReadData();

private:
    static QStringList candidatePorts();
    void makePort(const QString& sName);
    void deletePort();
    bool sendCommand(const QByteArray& frame, const char* pCommand, bool bCloseWhenFailed);

    QString m_sPortName;
    QSerialPort* m_pSerialPort = nullptr;
    QString m_sLastError;
    QByteArray m_receiveBuffer;
    QMap<int, QByteArray> m_mapColorizeFrames;
};
