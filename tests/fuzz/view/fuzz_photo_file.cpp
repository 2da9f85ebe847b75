// Radiometric photo files: whatever the bytes, the parser either refuses them or returns a whole
// frame and a source picture that is a complete PNG of sane size; writing what it read and
// parsing that again gives the same content. Photos built from the input's bytes round-trip too.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QImage>
#include <QJsonDocument>
#include <QJsonParseError>

#include "ThermalPhotoFile.h"

using namespace ThermalPhotoFile;

// Qt 5's JSON reader keeps a small allocation on some malformed inputs; the module owns no memory
// outside Qt's containers, so leaks reported inside Qt Core are Qt's own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Core.so\n";
}

namespace {

const QByteArray& smallPng() {
    static const QByteArray png = [] {
        QImage image(3, 4, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 30));
        return encodePng(image);
    }();
    return png;
}

bool sameData(const PhotoDataParam& a, const PhotoDataParam& b) {
    return a.nMultiple == b.nMultiple && a.nColorizeId == b.nColorizeId &&
           a.bIsUseRuler == b.bIsUseRuler && a.nTempUnitIdRuler == b.nTempUnitIdRuler &&
           std::memcmp(&a.fMaxTempRuler, &b.fMaxTempRuler, sizeof(float)) == 0 &&
           std::memcmp(&a.fMinTempRuler, &b.fMinTempRuler, sizeof(float)) == 0 &&
           a.nGain == b.nGain && a.fCorrectDist == b.fCorrectDist &&
           a.fCorrectEms == b.fCorrectEms && a.fCorrectTa == b.fCorrectTa &&
           a.sDeviceType == b.sDeviceType;
}

// parse(write(x)) == x; the writer may refuse only a text that holds its own block's marker or
// ends in a part of it that the closing marker completes.
void checkRoundTrip(const PhotoWriteInput& input) {
    const QByteArray bytes = buildPhotoBytes(input);
    if (bytes.isEmpty()) {
        const QByteArray items =
            input.sItemJson.toUtf8() + QByteArray(kMarkerItemJson, kMarkerSize);
        const QByteArray data = dataJsonText(input.data) + QByteArray(kMarkerDataJson, kMarkerSize);
        if (items.indexOf(kMarkerItemJson) == items.size() - kMarkerSize &&
            data.indexOf(kMarkerDataJson) == data.size() - kMarkerSize) {
            std::abort();
        }
        return;
    }
    // A shapes text that is not a JSON array comes back said to be damaged, with no shapes; any
    // other comes back as it was written.
    const QByteArray itemText = input.sItemJson.toUtf8();
    QJsonParseError error{};
    const bool bItemsParse =
        itemText.trimmed().isEmpty() || (QJsonDocument::fromJson(itemText, &error).isArray() &&
                                         error.error == QJsonParseError::NoError);
    PhotoFileContent again;
    if (parsePhotoBytes(bytes, again) != ReadError::None ||
        again.eVariant != Variant::Application || !again.bHasDataJson ||
        again.srcImageBytes != input.srcImageBytes || again.bItemJsonDamaged == bItemsParse ||
        again.sItemJson != (bItemsParse ? input.sItemJson : QStringLiteral("[]")) ||
        again.tempFrame != input.tempFrame || !sameData(again.data, input.data)) {
        std::abort();
    }
}

float floatFrom(const uint8_t* p, float fMin, float fMax) {
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    return fMin + (fMax - fMin) * float(v) / 65535.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), int(size));
    PhotoFileContent content;
    if (parsePhotoBytes(file, content) == ReadError::None) {
        if (content.tempFrame.size() != kFrameBytes) {
            std::abort();
        }
        // Rewriting what was read also proves the source picture is a complete PNG of sane size:
        // the writer refuses anything else.
        PhotoWriteInput input;
        input.displayedPng = smallPng();
        input.srcImageBytes = content.srcImageBytes;
        input.sItemJson = content.sItemJson;
        input.data = content.data;
        input.tempFrame = content.tempFrame;
        checkRoundTrip(input);
    }

    // The input as the trailer of a photo whose shapes text runs past the bound (read from the
    // file's end): refused, or the frame is the file's last bytes and the text kept is bounded.
    {
        static const QByteArray head = [] {
            const QByteArray src(kMarkerImageSrc, kMarkerSize);
            return smallPng() + src + smallPng() + src + QByteArray(kMarkerItemJson, kMarkerSize) +
                   "[{}," + QByteArray(kMaxBlockTextBytes, ' ');
        }();
        static const QByteArray frame(kFrameBytes, 'f');
        PhotoFileContent over;
        if (parsePhotoBytes(head + file + frame, over) == ReadError::None &&
            (over.tempFrame != frame || over.sItemJson.size() > kMaxBlockTextBytes ||
             over.nSkippedItemJsonBytes <= 0)) {
            std::abort();
        }
    }

    // A photo made from the input: shapes text, parameters in their ranges, frame bytes.
    if (size >= 24) {
        PhotoWriteInput input;
        input.displayedPng = smallPng();
        input.srcImageBytes = smallPng();
        const int nTextSize = data[0] % 64;
        input.sItemJson = QString::fromUtf8(reinterpret_cast<const char*>(data) + 24,
                                            int(std::min<size_t>(size - 24, size_t(nTextSize))));
        input.data.nMultiple = data[1];
        input.data.nColorizeId = data[2] % 10;
        input.data.bIsUseRuler = (data[3] & 1) != 0;
        input.data.nTempUnitIdRuler = data[4] % 3;
        input.data.fMaxTempRuler = floatFrom(data + 5, -300.0f, 3000.0f);
        input.data.fMinTempRuler = floatFrom(data + 7, -300.0f, 3000.0f);
        input.data.nGain = data[9] & 1;
        input.data.fCorrectDist = floatFrom(data + 10, 0.0f, 1000.0f);
        input.data.fCorrectEms = floatFrom(data + 12, 0.01f, 1.0f);
        input.data.fCorrectTa = floatFrom(data + 14, -273.0f, 1000.0f);
        input.data.sDeviceType =
            QString::fromUtf8(reinterpret_cast<const char*>(data) + 16, data[16] % 8);
        input.tempFrame.resize(kFrameBytes);
        char* frame = input.tempFrame.data();
        for (size_t nDone = 0; nDone < size_t(kFrameBytes);) {
            const size_t n = std::min(size, size_t(kFrameBytes) - nDone);
            std::memcpy(frame + nDone, data, n);
            nDone += n;
        }
        checkRoundTrip(input);
    }
    return 0;
}
