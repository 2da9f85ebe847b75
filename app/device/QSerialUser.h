// The first camera type's command port: finds the camera among the serial ports by an identity
// query and sends it palette, shutter and temperature-range commands.
//
// Frames are 55 AA, command, length, data, checksum (low byte of the sum of every byte before
// it), 5A. Every command opens the remembered port, writes its frame and closes the port again, so
// the port is free between commands. Used from the GUI thread.
//
// The port search waits up to a second on every port that stays silent, so it runs on a search
// thread of its own: the caller's thread goes on (the live picture and a recording with it) and
// takes the answer when the search ends (signal_serialSearchFinished). A command asked for while
// a search runs is refused at once with "no serial port available", as no port is known yet: the
// caller's thread never waits for the search. The device sends such a command when the search
// ends.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QSerialPort;
class QThread;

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
    // the first candidate that answers the identity query. Runs the search on the search thread
    // and waits for its answer.
    bool FindSerialPort();
    // Starts the search on the search thread and returns at once; a search already running is
    // left to go on.
    void StartSerialSearch();
    // Waits up to `nTimeoutMs` (-1: for good) for a running search to answer; true when no search
    // is running any more.
    bool WaitSerialSearch(int nTimeoutMs);
    bool IsSearching() const;
    // Identity query on the open port: 1 when the camera answered.
    int CheckSerial();
    // Makes a new port object on the remembered name and opens it; refused at once while a search
    // runs.
    bool OpenSerialPort();
    bool ChangeColorizeType(int nColorizeType);
    bool OpenShutter();
    // 0 selects the high-temperature range, any other value the low one.
    bool SwitchTempRange(int nTempRange);

    QString portName() const;
    QString lastError() const;

    // The frame of a command as bytes.
    static QByteArray makeFrame(quint8 nCommand, const QByteArray& data);
    // True when the reply carries the camera's identity ("RV227 New").
    static bool isIdentityReply(const QByteArray& reply);

    // Tests: the candidate ports (system locations) in place of the system's serial ports, and
    // the identity wait. Empty function / 0 restore the defaults.
    using PortLister = std::function<QStringList()>;
    static void SetPortLister(PortLister lister);
    static void SetIdentityWaitMs(int nMs);
    // Tests: waits for a running search and forgets the remembered port, as in a new process.
    void ForgetPort();

signals:
    // On this object's thread, once a search has ended: whether it found the camera's port.
    void signal_serialSearchFinished(bool bFound);

public slots:
    void slot_ReadData();

private:
    static QStringList candidatePorts();
    void makePort(const QString& sName);
    void deletePort();
    // The search itself, on this object's own port objects, in the calling thread.
    bool searchPorts();
    void setLastError(const QString& sError);
    bool sendCommand(const QByteArray& frame, const char* pCommand, bool bCloseWhenFailed);

    // The port name and the last error are read on the caller's thread and written by the search
    // thread when it answers.
    mutable QMutex m_stateMutex;
    QString m_sPortName;
    QString m_sLastError;
    QSerialPort* m_pSerialPort = nullptr;
    QByteArray m_receiveBuffer;
    QMap<int, QByteArray> m_mapColorizeFrames;
    QThread* m_pSearchThread = nullptr;  // the last search's, joined before the next one
};
