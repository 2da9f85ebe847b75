/*
 * Keeps one opened photo in memory and guards saves in place by comparing the file's present stamp
 * with the one kept. Opening fills path, stamp and content together and closing resets them
 * together, so m_bOpen speaks for all three. Both kinds of save build their data in writeInput
 * from the kept content plus the caller's shapes, ruler and unit. A save in place then takes over
 * what it wrote, while a save to a new file leaves the document on the photo it came from.
 */
#include "PhotoDocument.h"

#include <QFileInfo>

ThermalPhotoFile::ReadError PhotoDocument::open(const QString& sPath,
                                                const PhotoDataParam& defaults) {
    // Closing first means a failed read cannot leave the previous photo behind; the members are
    // filled only after success.
    close();
    ThermalPhotoFile::PhotoFileContent content;
    content.data = defaults;
    FileStore::Stamp stamp;
    const ThermalPhotoFile::ReadError eError =
        ThermalPhotoFile::readPhotoFile(sPath, content, &stamp);
    if (eError != ThermalPhotoFile::ReadError::None) {
        return eError;
    }
    m_bOpen = true;
    m_sPath = sPath;
    m_stamp = stamp;
    m_content = std::move(content);
    return eError;
}

void PhotoDocument::close() {
    m_bOpen = false;
    m_sPath.clear();
    m_stamp = FileStore::Stamp();
    m_content = ThermalPhotoFile::PhotoFileContent();
}

bool PhotoDocument::isPath(const QString& sPath) const {
    if (!m_bOpen || sPath.isEmpty()) {
        return false;
    }
    const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so without the empty check two
    // missing files would count as the same one.
    return sPath == m_sPath ||
           (!sCanonical.isEmpty() && sCanonical == QFileInfo(m_sPath).canonicalFilePath());
}

bool PhotoDocument::followRename(const QString& sNewPath) {
    if (!m_bOpen) {
        return false;
    }
    const FileStore::Stamp stamp = FileStore::stampOf(sNewPath);
    if (!stamp.sameFileMovedFrom(m_stamp)) {
        return false;
    }
    m_sPath = sNewPath;
    // The new stamp must be kept with the new path, because later saves in place compare the file
    // against it.
    m_stamp = stamp;
    return true;
}

PhotoDocument::SaveBlock PhotoDocument::saveInPlaceBlock() const {
    if (!m_bOpen) {
        return SaveBlock::NotOpen;
    }
    if (!m_content.isWhole()) {
        return SaveBlock::ShapesNotRead;
    }
    if (FileStore::stampOf(m_sPath) != m_stamp) {
        return SaveBlock::ChangedOnDisk;
    }
    return SaveBlock::None;
}

PhotoDocument::SaveBlock PhotoDocument::saveAsBlock() const {
    // A new file holds the picture, parameters and frame as read, with the shapes as shown.
    return m_bOpen ? SaveBlock::None : SaveBlock::NotOpen;
}

ThermalPhotoFile::PhotoWriteInput PhotoDocument::writeInput(const SaveInput& input) const {
    ThermalPhotoFile::PhotoWriteInput out;
    out.srcImageBytes = m_content.srcImageBytes;
    out.sItemJson = input.sItemJson;
    out.data = m_content.data;
    out.data.bIsUseRuler = input.ruler.bIsUseRuler;
    out.data.fMaxTempRuler = input.ruler.fMaxTemp;
    out.data.fMinTempRuler = input.ruler.fMinTemp;
    out.data.nTempUnitIdRuler = input.nTempUnit;
    out.tempFrame = m_content.tempFrame;
    return out;
}

PhotoDocument::SaveBlock PhotoDocument::saveInPlace(const SaveInput& input, QString* pLog) {
    const SaveBlock eBlock = saveInPlaceBlock();
    if (eBlock != SaveBlock::None) {
        return eBlock;
    }
    const ThermalPhotoFile::PhotoWriteInput written = writeInput(input);
    bool bChanged = false;
    // The stamp goes along because the file can still change after the check above; bChanged tells
    // that case from a refused write.
    if (!ThermalPhotoFile::writePhotoFile(m_sPath, input.displayed, written,
                                          ThermalPhotoFile::SaveMode::ReplaceExisting, nullptr,
                                          pLog, &m_stamp, &bChanged)) {
        return bChanged ? SaveBlock::ChangedOnDisk : SaveBlock::WriteFailed;
    }
    // The file is now what was written.
    m_stamp = FileStore::stampOf(m_sPath);
    // Picture bytes and frame were written from m_content itself, so only shapes and parameters
    // are taken over.
    m_content.sItemJson = written.sItemJson;
    m_content.data = written.data;
    if (m_content.eVariant != ThermalPhotoFile::Variant::Application) {
        m_content.eVariant = ThermalPhotoFile::Variant::Application;
        m_content.bHasDataJson = true;
    }
    return SaveBlock::None;
}

PhotoDocument::SaveBlock PhotoDocument::saveAs(const QString& sDest, const SaveInput& input,
                                               QString* pWrittenPath, QString* pLog) {
    if (pWrittenPath != nullptr) {
        pWrittenPath->clear();
    }
    const SaveBlock eBlock = saveAsBlock();
    if (eBlock != SaveBlock::None) {
        return eBlock;
    }
    return ThermalPhotoFile::writePhotoFile(sDest, input.displayed, writeInput(input),
                                            ThermalPhotoFile::SaveMode::NewFile, pWrittenPath, pLog)
               ? SaveBlock::None
               : SaveBlock::WriteFailed;
}
