// One radiometric photo as the program holds it while it is shown: the file's path, its stamp when
// it was opened, everything read from it, and which parts could not be read whole. Saves are
// written from what was read, never from a second read of the path, so a save can neither write a
// part it did not read nor mix two files; a save in place replaces only the file that was opened.
//
// No widgets: the view cell owns one and gives it the picture and shapes it shows.
#pragma once

#include <QByteArray>
#include <QString>

#include "FileStore.h"
#include "ThermalPhotoFile.h"

class PhotoDocument {
public:
    // Why a save cannot run, or did not.
    enum class SaveBlock {
        None,
        NotOpen,        // no photo read whole enough to be shown
        ShapesNotRead,  // the shapes text was damaged or too long: a save in place would lose it
        ChangedOnDisk,  // the file at the path is no longer the one opened
        WriteFailed     // the file system refused; what stood at the path is unchanged
    };

    // Reads the photo at `sPath` with `defaults` for the parameters its data text leaves out. On
    // failure the document is closed and holds nothing.
    ThermalPhotoFile::ReadError open(const QString& sPath,
                                     const PhotoDataParam& defaults = PhotoDataParam());
    void close();

    bool isOpen() const { return m_bOpen; }
    QString path() const { return m_sPath; }
    FileStore::Stamp stamp() const { return m_stamp; }
    const ThermalPhotoFile::PhotoFileContent& content() const { return m_content; }
    // Whether `sPath` names the file this document was opened from (by canonical path).
    bool isPath(const QString& sPath) const;

    // The file was renamed by the program itself: the document follows it when the file at the
    // new name is still the one opened (a rename changes its change time only).
    bool followRename(const QString& sNewPath);

    // What stands in the way of a save in place, and of a save to a new file.
    SaveBlock saveInPlaceBlock() const;
    SaveBlock saveAsBlock() const;

    struct SaveInput {
        QImage displayed;   // the shown scene, with shapes and labels
        QString sItemJson;  // the shown shapes
        RulerParam ruler;
        int nTempUnit = 0;
    };
    // Replaces the file opened. On success the document holds what was written.
    SaveBlock saveInPlace(const SaveInput& input, QString* pLog = nullptr);
    // Writes a new file at `sDest`, or the next free "_N" name (`pWrittenPath`).
    SaveBlock saveAs(const QString& sDest, const SaveInput& input, QString* pWrittenPath = nullptr,
                     QString* pLog = nullptr);

private:
    ThermalPhotoFile::PhotoWriteInput writeInput(const SaveInput& input) const;

    bool m_bOpen = false;
    QString m_sPath;
    FileStore::Stamp m_stamp;
    ThermalPhotoFile::PhotoFileContent m_content;
};
