// A scratch sysfs and /dev as the kernel lays them out for USB video devices and USB disks:
//   sys/devices/usb<bus>/<bus>-<devpath>/                 idVendor idProduct busnum devpath serial
//   .../<bus>-<devpath>:1.<n>/                            bInterfaceNumber
//   .../<bus>-<devpath>:1.<n>/video4linux/videoN/         name index
//   .../<bus>-<devpath>:1.0/host0/target0:0:0/0:0:0:0/    vendor model rev
//   .../0:0:0:0/block/sdX/ (removable, device -> the SCSI device), .../sdX/sdX1/partition
//   sys/class/video4linux/videoN, sys/class/block/sdX[N]  links to the above
//   dev/videoN                                           the node
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Builds a throwaway directory tree shaped like sysfs and /dev, so that device code can be pointed
// at sysRoot() and devRoot() instead of the real system. The add methods write attribute files
// into a device directory and link it from sys/class. addUsbDevice() comes first, since the
// directory it returns is what video nodes and disks are hung on. The remove methods follow the
// class link back to the real directory, and the whole tree is deleted with the object.
class FakeSysfs {
public:
    FakeSysfs() {
        EXPECT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("sys/class/video4linux"));
        QDir(m_dir.path()).mkpath(QStringLiteral("sys/class/block"));
        QDir(m_dir.path()).mkpath(QStringLiteral("sys/devices"));
        QDir(m_dir.path()).mkpath(QStringLiteral("dev"));
    }

    QString sysRoot() const { return m_dir.path() + QStringLiteral("/sys"); }
    QString devRoot() const { return m_dir.path() + QStringLiteral("/dev"); }
    QString path(const QString& sRelative) const { return m_dir.path() + '/' + sRelative; }

    // A USB device; returns its directory.
    QString addUsbDevice(int nBus, const QString& sDevPath, quint16 nVendorId, quint16 nProductId,
                         const QString& sSerial = QString()) {
        // The first arg() fills both %1 and the second fills %2: bus 3 with path "1.4" gives
        // devices/usb3/3-1.4.
        const QString sDir =
            sysRoot() + QStringLiteral("/devices/usb%1/%1-%2").arg(nBus).arg(sDevPath);
        QDir().mkpath(sDir);
        write(sDir + "/idVendor", QString::asprintf("%04x", nVendorId));
        write(sDir + "/idProduct", QString::asprintf("%04x", nProductId));
        write(sDir + "/busnum", QString::number(nBus));
        write(sDir + "/devpath", sDevPath);
        // Null and empty differ here: the default null leaves the serial file out, while an empty
        // but non-null text makes an empty file.
        if (!sSerial.isNull()) {
            write(sDir + "/serial", sSerial);
        }
        return sDir;
    }

    // Makes the directory on first use and returns the existing one afterwards, so two nodes of
    // one interface share it. Directory 1-2 with interface 0 gives 1-2/1-2:1.0. The directory name
    // counts in decimal but the attribute in hex: interface 10 is :1.10 with 0a inside.
    QString interfaceDir(const QString& sUsbDir, int nInterface) {
        const QString sDir =
            sUsbDir + '/' + QFileInfo(sUsbDir).fileName() + QStringLiteral(":1.%1").arg(nInterface);
        if (!QFileInfo::exists(sDir)) {
            QDir().mkpath(sDir);
            write(sDir + "/bInterfaceNumber", QString::asprintf("%02x", nInterface));
        }
        return sDir;
    }

    // A capture node of interface `nInterface`; `bMakeNode` false leaves /dev without it.
    QString addVideoNode(const QString& sUsbDir, int nInterface, const QString& sNode,
                         const QString& sName, int nIndex, bool bMakeNode = true) {
        const QString sDir = interfaceDir(sUsbDir, nInterface) + "/video4linux/" + sNode;
        QDir().mkpath(sDir);
        write(sDir + "/name", sName);
        write(sDir + "/index", QString::number(nIndex));
        QFile::link(sDir, sysRoot() + "/class/video4linux/" + sNode);
        if (bMakeNode) {
            makeNode(sNode);
        }
        return sDir;
    }
    // An empty regular file stands for the device node: it exists, but nothing can be captured
    // from it.
    void makeNode(const QString& sNode) { write(devRoot() + '/' + sNode, QString()); }
    void removeVideoNode(const QString& sNode) {
        const QString sLink = sysRoot() + "/class/video4linux/" + sNode;
        // The link is resolved before it is removed, as it alone tells which USB device the node
        // hangs on. The interface and USB directories stay, so a node can be added to the same
        // device again.
        QDir(QFileInfo(sLink).canonicalFilePath()).removeRecursively();
        QFile::remove(sLink);
        QFile::remove(devRoot() + '/' + sNode);
    }

    // A USB disk with its partitions ("sdb" with {"sdb1"}); returns the disk's directory.
    QString addDisk(const QString& sUsbDir, const QString& sBlock, const QString& sVendor,
                    const QString& sModel, const QString& sRevision, bool bRemovable,
                    const QStringList& listPartitions = {}) {
        // The SCSI address is the same for every disk; they stay apart because each sits below its
        // own USB device.
        const QString sScsi = interfaceDir(sUsbDir, 0) + "/host0/target0:0:0/0:0:0:0";
        QDir().mkpath(sScsi);
        write(sScsi + "/vendor", sVendor);
        write(sScsi + "/model", sModel);
        write(sScsi + "/rev", sRevision);
        const QString sDisk = sScsi + "/block/" + sBlock;
        QDir().mkpath(sDisk);
        write(sDisk + "/removable", bRemovable ? "1" : "0");
        QFile::link(sScsi, sDisk + "/device");
        QFile::link(sDisk, sysRoot() + "/class/block/" + sBlock);
        for (const QString& sPartition : listPartitions) {
            QDir().mkpath(sDisk + '/' + sPartition);
            write(sDisk + '/' + sPartition + "/partition", "1");
            QFile::link(sDisk + '/' + sPartition, sysRoot() + "/class/block/" + sPartition);
        }
        return sDisk;
    }
    // The partitions' directories go with the disk's, but their class links would be left
    // dangling, so pass the same partitions as to addDisk().
    void removeDisk(const QString& sBlock, const QStringList& listPartitions = {}) {
        const QString sLink = sysRoot() + "/class/block/" + sBlock;
        QDir(QFileInfo(sLink).canonicalFilePath()).removeRecursively();
        QFile::remove(sLink);
        for (const QString& sPartition : listPartitions) {
            QFile::remove(sysRoot() + "/class/block/" + sPartition);
        }
    }

    // ASSERT_TRUE returns only from this method, so after a failed open the caller runs on with
    // the failure recorded. Text gets a closing newline as in real sysfs, which readers have to
    // trim; empty text gives a file of zero bytes.
    static void write(const QString& sPath, const QString& sText) {
        QFile file(sPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << sPath.toStdString();
        file.write(sText.toUtf8() + (sText.isEmpty() ? "" : "\n"));
    }

private:
    QTemporaryDir m_dir;
};
