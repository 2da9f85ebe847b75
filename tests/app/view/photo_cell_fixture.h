// A fixture holding a photo cell (no menu, no player), shown, with photos written and opened the
// way the offline page opens them; the ruler, list and full-screen tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

#include "AppSettings.h"
#include "EventLoopWait.h"
#include "QVideoViewWidget.h"
#include "view_cell_support.h"
#include "view_test_support.h"

class PhotoCellTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        EventLoopWait::setHook([](int) {});
        m_pCell = std::make_unique<QVideoViewWidget>(0, true, false);
        m_pCell->show();
    }
    void TearDown() override {
        m_pCell.reset();
        EventLoopWait::setHook({});
        g_nTempUnitType = 0;
    }

    QCameraGraphicsView& view() { return *m_pCell->getCameraView(); }

    // Frame column x holds 20 + 0.2 x degrees: 20 at the bottom of the picture, 71 at its top.
    static std::vector<uint8_t> gradientFrame() {
        return makeFrame([](int x, int) { return rawOfCelsius(20.0 + x * 0.2); });
    }

    // Writes a photo, opens it in the cell and waits for the cell's whole-frame answer.
    void openPhoto(const std::vector<uint8_t>& frame, const PhotoDataParam& data = {},
                   const QString& sItemJson = QStringLiteral("[]")) {
        const QString sPath = m_dir.filePath(QStringLiteral("p%1.png").arg(++m_nPhotos));
        ASSERT_TRUE(writePhotoFixture(sPath, frame, sItemJson, data));
        ASSERT_TRUE(m_pCell->showPhoto(sPath, QStringLiteral("p.png"), nullptr));
        ASSERT_TRUE(processUntil([&] { return !m_pCell->isGettingTempValue(); }));
    }

    ViewTestApp m_app;
    QTemporaryDir m_dir;
    int m_nPhotos = 0;
    std::unique_ptr<QVideoViewWidget> m_pCell;
};
