// Radiometric photo files: an ordinary PNG (the displayed picture) followed by a trailer that keeps
// the plain thermal picture, the measurement shapes, the measurement parameters and the raw
// 256 x 192 temperature frame. This module reads, tests and writes them for the whole application
// (view cell, live photo, document library); it uses no widgets and may run on any thread.
//
// Layout written by the application, with no padding and no length fields:
//   PNG (displayed picture)
//   "HVImageSrcHV" PNG (source picture) "HVImageSrcHV"
//   "HVItmeJsonHV" shapes JSON "HVItmeJsonHV"
//   "HVDataJsonHV" data JSON "HVDataJsonHV"
//   98304 bytes: 256 x 192 u16 little-endian, row after row, raw / 64 - 273.15 = degrees Celsius
// Camera-made photos (read, never written):
//   PNG "HVDataJsonHV" data JSON "HVDataJsonHV" frame       (camera data)
//   PNG, one byte (the "multiple"), frame                      (legacy)
//
// The reader finds every block by the file's structure: PNG ends are found by walking the chunks
// to IEND, each marker must stand where the previous block ends, and a JSON block ends at the first
// closing marker after its opening, looked for only within kMaxBlockTextBytes. A block whose text
// is longer closes where the file's end says: the frame is its last kFrameBytes, and before it
// stand the closing markers (and the data block, a text within the bound). Nothing inside a PNG or
// the frame is ever searched, and no text past the bound is ever read.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "FileStore.h"
#include "MediaStructure.h"

// Measurement parameters kept in a photo's data JSON. The readers change only the fields whose
// keys are present (and in range); the defaults here are the ones a save starts from.
struct PhotoDataParam {
    int nMultiple = 1;           // "multiple": scale multiple of the photo
    int nColorizeId = 0;         // "colorize_id": palette 0-9
    bool bIsUseRuler = false;    // "isuse_ruler": isotherm ruler in use
    int nTempUnitIdRuler = 0;    // "tempunit_id_ruler": 0 Celsius, 1 Kelvin, 2 Fahrenheit
    float fMaxTempRuler = 0.0f;  // "maxtemp_ruler": upper isotherm bound, in that unit
    float fMinTempRuler = 0.0f;  // "mintemp_ruler": lower isotherm bound
    int nGain = 1;               // "gain": 1 low range, 0 high range
    float fCorrectDist = 0.3f;   // "correct_dist": object distance in metres
    float fCorrectEms = 0.98f;   // "correct_ems": emissivity
    float fCorrectTa = 25.0f;    // "correct_ta": atmospheric temperature, Celsius
    QString sDeviceType;         // "device_type": "RV227New", "Lx48", or empty (key left out)
};

// The page's isotherm ruler, in the current unit, given to a save.
struct RulerParam {
    bool bIsUseRuler = false;
    float fMaxTemp = 0.0f;
    float fMinTemp = 0.0f;
};

namespace ThermalPhotoFile {

constexpr int kFrameWidth = 256;
constexpr int kFrameHeight = 192;
constexpr int kFrameBytes = kFrameWidth * kFrameHeight * 2;  // 98304
constexpr int kMarkerSize = 12;

// Files larger than this are refused before anything is read.
constexpr qint64 kMaxFileSize = 64ll * 1024 * 1024;
// A source picture declaring more pixels than this (or a side over kMaxPictureSide) is refused
// before it is decoded (the check every decoding path shares, MediaStructure.h).
constexpr qint64 kMaxPicturePixels = MediaStructure::kMaxPicturePixels;
constexpr int kMaxPictureSide = MediaStructure::kMaxPictureSide;
// The shapes and data texts a photo can hold: the three shapes of each kind a view keeps, and the
// eleven parameters, take a few KB. A longer text is never decoded or parsed (the photo opens
// without it, and the log says what was skipped), and the writer refuses one.
constexpr int kMaxBlockTextBytes = 64 * 1024;

extern const char kMarkerImageSrc[];  // "HVImageSrcHV"
extern const char kMarkerItemJson[];  // "HVItmeJsonHV"
extern const char kMarkerDataJson[];  // "HVDataJsonHV"

enum class Variant {
    Application,  // written by the application: source picture, shapes, (data), frame
    CameraData,   // camera-made with a data JSON
    CameraLegacy  // camera-made, one "multiple" byte before the frame
};

enum class ReadError {
    None,
    OpenFailed,        // missing, unreadable or a directory
    FileTooLarge,      // over kMaxFileSize
    NotPng,            // the file does not start with a well-formed PNG ending in IEND
    SourceUnpaired,    // an opening source marker without its closing one
    BadSourcePicture,  // the source picture is not a PNG, declares an absurd size, or won't decode
    NoItemJson,        // application file without a shapes block
    NoTempData,        // fewer than 98304 frame bytes after the last block
    DataJsonDamaged    // a data text that is not a JSON object: the parameters are unknown
};

// What a file holds. `data` is in/out: set the defaults before parsing; the parser changes only
// the fields whose keys it read.
struct PhotoFileContent {
    Variant eVariant = Variant::Application;
    QByteArray srcImageBytes;  // source picture as PNG bytes (camera photos: the whole camera PNG)
    QString sItemJson;         // shapes JSON (empty for camera photos)
    bool bHasDataJson = false;
    PhotoDataParam data;
    QByteArray tempFrame;  // kFrameBytes bytes after a successful parse
    // Lengths of blocks over kMaxBlockTextBytes that were skipped (0: read, or none).
    qint64 nSkippedItemJsonBytes = 0;
    qint64 nSkippedDataJsonBytes = 0;
    // The shapes text is not a JSON array: no shape of it is read (sItemJson is then "[]").
    bool bItemJsonDamaged = false;
    // Every part was read whole: the shapes text neither damaged nor skipped in part.
    bool isWhole() const { return !bItemJsonDamaged && nSkippedItemJsonBytes == 0; }
};

// Parses a file through `source`, reading only the blocks' bytes (see above); no picture is
// decoded. The source picture's PNG structure and declared size are checked. On failure `out`
// holds whatever was read before it.
ReadError parsePhoto(const MediaStructure::Source& source, PhotoFileContent& out);

// Parses a whole file held in memory; no picture is decoded. The source picture's PNG structure
// and declared size are checked. On failure `out` holds whatever was read before it.
ReadError parsePhotoBytes(const QByteArray& file, PhotoFileContent& out);

// Opens `sPath` read-only (never creating it), refuses it above kMaxFileSize, then parses it.
// `pStamp` receives the stamp of the file as opened, before it was read.
ReadError readPhotoFile(const QString& sPath, PhotoFileContent& out,
                        FileStore::Stamp* pStamp = nullptr);

// The debug-log text of a failure: "Failed to open PNG file:", "No TempData found in PNG file:",
// "Image loadFromData failed:", "Photo data text damaged:" (each followed by the path), "image
// json data is none"; empty for SourceUnpaired and None.
QString readErrorLog(ReadError eError, const QString& sPath);

// The shapes text as read from a block of `nSize` bytes: whole when it fits in `nBound` bytes;
// otherwise only the first `nBound` bytes are scanned and the array's elements that end within
// them are kept, closed by "]" ("[]" when none does). Nothing past the bound is looked at.
QByteArray jsonArrayPrefix(const char* text, qint64 nSize, qint64 nBound);

// The debug-log text naming the blocks a parse skipped for their size; empty when none was.
QString skippedBlocksLog(const PhotoFileContent& content, const QString& sPath);

// Decodes the source picture of parsed content as PNG only; a null image on failure.
QImage decodeSourcePicture(const QByteArray& srcImageBytes);

// Radiometric test for the document library: whether the file reads as a photo with a
// temperature frame. Read-only, never creates a file; reads nothing of a file over kMaxFileSize
// and never decodes pictures.
bool isRadiometricPhoto(const QString& sPath);

// The data JSON text (indented, UTF-8, keys sorted, floats widened to double) of `data`; the
// "device_type" key is left out when it is empty.
QByteArray dataJsonText(const PhotoDataParam& data);

// Everything a photo file is written from.
struct PhotoWriteInput {
    QByteArray displayedPng;   // the displayed picture, already PNG encoded
    QByteArray srcImageBytes;  // the source picture as PNG bytes
    QString sItemJson;         // shapes JSON
    PhotoDataParam data;
    QByteArray tempFrame;  // must hold kFrameBytes bytes
};

// The complete bytes of a file in the application layout. Empty when the input is incomplete
// (no displayed picture, no source picture, frame not kFrameBytes long).
QByteArray buildPhotoBytes(const PhotoWriteInput& input);

// Whether a block's text read back ends where it was written: it neither holds its marker nor ends
// in a part of it that the closing marker would complete.
bool textEndsItsBlock(const QByteArray& text, const char* marker);

// A picture encoded as PNG with default settings; empty for a null image or an encoder failure.
QByteArray encodePng(const QImage& image);

enum class SaveMode {
    ReplaceExisting,  // save in place: a temporary file renamed over the photo
    NewFile           // live photo, save-as: never replaces a file, takes the next free "<name>_N"
};

// Writes a photo through the file-system helper (FileStore.h): on any failure what stood at the
// path is left byte-identical. ReplaceExisting renames a temporary file over the photo, and with
// `pReplacedStamp` only over the file of that stamp (a file changed since it was read is left as
// it is, `pbChangedOnDisk` tells). NewFile links a temporary file to the first free name.
// `pWrittenPath` receives the path actually written (may differ from `sPath` for a NewFile); `pLog`
// a debug-log text on failure. Returns false on any failure.
bool writePhotoFile(const QString& sPath, const PhotoWriteInput& input, SaveMode eMode,
                    QString* pWrittenPath = nullptr, QString* pLog = nullptr,
                    const FileStore::Stamp* pReplacedStamp = nullptr,
                    bool* pbChangedOnDisk = nullptr);

// Same, encoding the displayed picture first; a null picture fails without touching the disk.
bool writePhotoFile(const QString& sPath, const QImage& displayed, PhotoWriteInput input,
                    SaveMode eMode, QString* pWrittenPath = nullptr, QString* pLog = nullptr,
                    const FileStore::Stamp* pReplacedStamp = nullptr,
                    bool* pbChangedOnDisk = nullptr);

// Test hook: make the next writes fail at one step (None to write normally).
enum class SaveStep { None, Open, WritePicture, WriteTrailer, Commit };
void injectSaveFailureForTest(SaveStep eStep);

}  // namespace ThermalPhotoFile
