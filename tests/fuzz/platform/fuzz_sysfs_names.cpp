// Any bytes as the sysfs attributes of one USB video device and one USB disk (fields separated
// by NUL; a missing field leaves its file out): listing must not crash, and every name made must
// keep the field structure the detection rules split it by.
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "DeviceNotifier.h"

namespace {

void check(bool bOk) {
    if (!bOk) {
        std::abort();
    }
}

// The directories and links are laid out once, before any attribute file is written. Each link's
// target path is made before the link, and the disk's "device" link is created inside the disk
// directory, so that directory has to exist first.
struct Tree {
    QTemporaryDir dir;
    QString sUsb, sInterface, sVideo, sScsi, sDisk;

    Tree() {
        const QString sRoot = dir.path();
        sUsb = sRoot + "/sys/devices/usb1/1-2";
        sInterface = sUsb + "/1-2:1.0";
        sVideo = sInterface + "/video4linux/video0";
        sScsi = sInterface + "/host0/target0:0:0/0:0:0:0";
        sDisk = sScsi + "/block/sdb";
        QDir().mkpath(sVideo);
        QDir().mkpath(sDisk);
        QDir().mkpath(sRoot + "/sys/class/video4linux");
        QDir().mkpath(sRoot + "/sys/class/block");
        QDir().mkpath(sRoot + "/dev");
        QFile::link(sVideo, sRoot + "/sys/class/video4linux/video0");
        QFile::link(sDisk, sRoot + "/sys/class/block/sdb");
        QFile::link(sScsi, sDisk + "/device");
        QFile(sRoot + "/dev/video0").open(QIODevice::WriteOnly);
    }
};

// A field that is present but empty makes an empty file; an index past the end of the list removes
// the file. With the input "a\0b" the list has two fields, so indexes 2 to 11 leave no file
// behind.
void put(const QString& sPath, const QList<QByteArray>& listFields, int nIndex) {
    if (nIndex >= listFields.size()) {
        QFile::remove(sPath);
        return;
    }
    QFile file(sPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(listFields[nIndex]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One tree serves every input in the process. The put calls below must therefore rewrite or
    // remove each attribute file, or a value from an earlier input would leak into this one.
    static Tree* s_pTree = new Tree();
    const Tree& tree = *s_pTree;
    const QList<QByteArray> listFields =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)).split('\0');
    put(tree.sVideo + "/name", listFields, 0);
    put(tree.sVideo + "/index", listFields, 1);
    put(tree.sUsb + "/idVendor", listFields, 2);
    put(tree.sUsb + "/idProduct", listFields, 3);
    put(tree.sUsb + "/busnum", listFields, 4);
    put(tree.sUsb + "/devpath", listFields, 5);
    put(tree.sInterface + "/bInterfaceNumber", listFields, 6);
    put(tree.sScsi + "/vendor", listFields, 7);
    put(tree.sScsi + "/model", listFields, 8);
    put(tree.sScsi + "/rev", listFields, 9);
    put(tree.sUsb + "/serial", listFields, 10);
    put(tree.sDisk + "/removable", listFields, 11);

    DeviceNotifier notifier;
    notifier.setSysfsRoot(tree.dir.path() + "/sys");
    notifier.setDevRoot(tree.dir.path() + "/dev");
    for (const DeviceNotifier::CaptureDevice& device : notifier.captureDevices()) {
        // A '#' copied unchanged from an attribute into the name would give a fifth part and abort
        // here. The counts are checked before the parts are indexed, so a short name stops in
        // check and not in an out-of-range access.
        const QStringList listParts = device.sDeviceName.split('#');
        check(listParts.size() == 4);
        check(listParts[1].split('&').size() == 3);
        check(listParts[2].split('&').size() == 4);
        check(listParts[2].split('&')[3].size() == 4);
    }
    for (const DeviceNotifier::Disk& disk : notifier.disks()) {
        // Disk names split differently from capture names: four '&' fields in the second part and
        // two in the third. A stray '&' from the vendor, model or serial text would change one of
        // these counts.
        const QStringList listParts = disk.sDeviceName.split('#');
        check(listParts.size() == 4);
        check(listParts[1].split('&').size() == 4);
        check(listParts[2].split('&').size() == 2);
    }
    return 0;
}
