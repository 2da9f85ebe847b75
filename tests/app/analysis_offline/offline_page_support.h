// Fixture of the offline page tests: a scratch folder of photos whose frames encode their pixels,
// the page with its directory questions answered by the test and its tile pauses run at once.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "QOfflineAnalysisWidget.h"

class OfflinePage : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes n photos "p0.png" ... with a point shape each; returns their paths.
    QStringList makePhotos(int n, const QString& sSubDir = QString());
    QString makePhoto(const QString& sName, const QString& sItemJson);
    // Empty files standing in for videos (the cell opens them and shows nothing).
    QStringList makeVideos(int n);
    static QStringList namesOf(const QStringList& listPath);
    void import(const QStringList& listPath) {
        page->slot_setSelectFileByOfflineAnalysis(listPath, namesOf(listPath));
    }
    // The texts of the page's toast labels.
    QString toastText() const;
    // Tiles whose record exists and carries the tile's item.
    int tilesWithRecord(bool bIsVideo) const;

    QTemporaryDir dir;
    std::unique_ptr<QOfflineAnalysisWidget> page;
    QString sChosenDir;     // the answer of the directory question
    int nDirQuestions = 0;  // how often it was asked
    QString sAskedFrom;     // the folder the last question started in
};
