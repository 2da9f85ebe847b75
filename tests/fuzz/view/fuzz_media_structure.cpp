// The structure check before the decoders, and the bounded reading of a photo's shapes text:
// whatever the bytes, the checks stay inside them, a PNG that passes the walk ends where it says,
// and the shapes text kept from a valid array is a valid array of its first elements.
#include <cstdint>
#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>

#include "MediaStructure.h"
#include "ThermalPhotoFile.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const MediaStructure::MemorySource source(bytes, qint64(size));
    MediaStructure::checkVideo(source);
    const MediaStructure::PngWalk walk = MediaStructure::walkPng(source, 0);
    if (walk.nEnd > qint64(size)) {
        std::abort();
    }
    if (walk.nEnd > 0 && size <= 4096) {
        MediaStructure::decodePng(QByteArray(bytes, int(walk.nEnd)), QSize(16, 16));
    }

    const qint64 nBound = size == 0 ? 2 : 2 + data[0] % 256;
    const QByteArray kept = ThermalPhotoFile::jsonArrayPrefix(bytes, qint64(size), nBound);
    if (qint64(size) > nBound && kept.size() > nBound) {
        std::abort();
    }
    const QJsonDocument whole = QJsonDocument::fromJson(QByteArray(bytes, int(size)));
    if (whole.isArray()) {
        const QJsonDocument part = QJsonDocument::fromJson(kept);
        if (!part.isArray()) {
            std::abort();
        }
        const QJsonArray wholeArray = whole.array();
        const QJsonArray partArray = part.array();
        if (partArray.size() > wholeArray.size()) {
            std::abort();
        }
        for (int i = 0; i < partArray.size(); ++i) {
            if (partArray.at(i) != wholeArray.at(i)) {
                std::abort();
            }
        }
    }
    return 0;
}
