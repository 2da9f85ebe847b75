// Helpers of the view cell tests: photo fixtures written by the photo-file module and a cell
// fixture that waits for the statistics worker.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "ThermalPhotoFile.h"
#include "event_wait.h"

// A 192 x 256 source picture with a colour gradient.
QImage makeSourcePicture(int nSeed = 0);

// Writes a radiometric photo with the given frame, shapes and data to sPath.
bool writePhotoFixture(const QString& sPath, const std::vector<uint8_t>& frame,
                       const QString& sItemJson, const PhotoDataParam& data,
                       const QImage& source = makeSourcePicture());

QByteArray readWholeFile(const QString& sPath);
// Writes `bytes` as the whole of sPath; false when it could not.
bool writeWholeFile(const QString& sPath, const QByteArray& bytes);

// Damaged variants of a sound photo file's bytes, each kind a reader must refuse or bound:
// A PNG whose first chunk after IHDR is a text chunk that claims `nClaimed` bytes.
QByteArray withClaimingTextChunk(const QByteArray& png, quint32 nClaimed);
// The photo's displayed picture carrying such a text chunk claiming 0x7ffffff0 bytes.
QByteArray photoWithClaimingText(const QByteArray& photo);
// The photo with its source picture's compressed pixels replaced by bytes no decoder accepts;
// every chunk's length still fits, so only a decode finds the fault.
QByteArray photoWithUndecodablePicture(const QByteArray& photo);
// The photo with one byte of the text of its `marker` block, the first `from`, become `to`.
QByteArray photoWithTextByte(const QByteArray& photo, const char* marker, char from, char to);
// The photo with `nChunks` empty chunks inside its displayed picture, after IHDR.
QByteArray photoWithEmptyChunks(const QByteArray& photo, int nChunks);
// The photo (shapes block "[]") with `nShapes` point shapes: ids 1 except the last, id 2, so the
// first three points kept are known.
QByteArray photoWithShapes(const QByteArray& photo, int nShapes);

// For a command that writes one new file named after the second it runs in
// (sDir/<sPrefix>yyyyMMddhhmmss<sSuffix>) and must never replace a file: makes that name taken
// for this second and the next two (each file holding "premade"), then runs `write`. On a busy
// machine the command can run later than that: what the run wrote and made is removed and both
// are done again, until the command ran within the taken seconds. Returns the taken paths of that
// run (empty if it never did, in 20 tries).
QStringList writeAmongTakenNames(const QString& sDir, const QString& sPrefix,
                                 const QString& sSuffix, const std::function<void()>& write);
