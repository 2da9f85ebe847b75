/*
 * Shows a picture as the background of a scene, keeps the latest temperature frame for measuring
 * the shapes on it, and renders the scene to images for snapshots and recording. A frame enters
 * through setTempFrame or a snapshot call, is copied and measured under m_mutexTempData, and the
 * first one starts the timer that refreshes the labels. Live pictures and frames are dropped when
 * their mutex is busy, whereas snapshots wait for it. Where both mutexes are needed,
 * m_mutexTempData is taken before m_mutexImage, and new code has to keep that order. Zoom and fit
 * change only the view's transform, so scene coordinates stay the same.
 */
#include "QCameraGraphicsView.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "AppSettings.h"
#include "CorrectTemp.h"
#include "ThermalFrameMath.h"

using namespace PublicDefsData;

namespace {

// Snapshots are scaled to fit this box with their aspect kept. The default scene of 288 x 384 has
// the same 3:4 shape, so it shrinks by 5/6 to exactly 240 x 320; a scene of another shape gives an
// image smaller than the box on one side.
constexpr int kSnapshotWidth = 240;
constexpr int kSnapshotHeight = 320;
constexpr int kFlashIntervalMs = 1000;
// The extra zoom step beyond the highest ordinary one.
constexpr float kLastZoomFactor = 1.078f;

void registerMetaTypes() {
    // The static initializer runs once however many views are created. Qt needs these types
    // registered by name before it can carry them as arguments of queued signals.
    static const bool registered = [] {
        qRegisterMetaType<HVItemShapeType>("PublicDefsData::HVItemShapeType");
        qRegisterMetaType<MouseOutViewType>("PublicDefsData::MouseOutViewType");
        qRegisterMetaType<MapIndexToTempValueItem>("MapIndexToTempValueItem");
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace

QCameraGraphicsView::QCameraGraphicsView(QWidget* parent)
    : QGraphicsView(parent),
      m_pScene(new QGraphicsScene(0, 0, 288, 384, this)),
      m_pTempData(ThermalFrame::kBytes, 0),
      m_font(QStringLiteral("MiSans"), 10) {
    registerMetaTypes();
    setScene(m_pScene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    setAttribute(Qt::WA_MouseTracking);
    // With tracking on, moves are reported even when no button is down, which the temperature
    // under the pointer depends on.
    setMouseTracking(true);
    viewport()->installEventFilter(this);
    setAlignment(Qt::AlignCenter);
    m_pScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    initFlashTimer();
}

QCameraGraphicsView::~QCameraGraphicsView() {
    // Disposed shape items have already left the scene, so the scene will not delete them, and
    // this view will not be there for a later pass of the event loop. They are therefore deleted
    // here, after clearItems has added the last ones to the list.
    clearItems();
    deleteDisposedItems();
}

void QCameraGraphicsView::setSceneSize(int nWidth, int nHeight) {
    // A background already shown keeps its size until the next picture is set, since scaling
    // happens when a picture arrives.
    m_pScene->setSceneRect(0, 0, nWidth, nHeight);
    setAlignment(Qt::AlignCenter);
    updateFitScale();
}

QSize QCameraGraphicsView::sizeHint() const {
    // The scene at its designed scale, unzoomed.
    const int nFrame = 2 * frameWidth();
    return sceneRect().size().toSize() + QSize(nFrame, nFrame);
}

void QCameraGraphicsView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    updateFitScale();
}

void QCameraGraphicsView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    updateFitScale();
}

void QCameraGraphicsView::updateFitScale() {
    // A hidden view that nothing has sized yet has no size of its own: it is fitted when it is
    // shown.
    if (!isVisible() && !testAttribute(Qt::WA_Resized)) {
        return;
    }
    const QRectF rect = sceneRect();
    const QSize viewportSize = maximumViewportSize();
    double dFit = 1.0;
    if (rect.width() > 0 && rect.height() > 0 && !viewportSize.isEmpty()) {
        // The 1.0 in the list keeps a large viewport from enlarging the scene. A 288 x 384 scene
        // in a 288 x 192 viewport gives min(1, 1, 0.5) = 0.5. An empty viewport or scene leaves
        // the fit at 1.
        dFit = std::min(
            {1.0, viewportSize.width() / rect.width(), viewportSize.height() / rect.height()});
    }
    if (dFit == m_dFitScale) {
        return;
    }
    // The zoom steps taken so far stay as they are, on the new fit.
    const double dRatio = dFit / m_dFitScale;
    // The view's transform is the fit scale times the zoom steps, so only the ratio of new to old
    // fit is applied. With one step of 1.1 on a fit of 1, a new fit of 0.5 brings the scale from
    // 1.1 to 0.55. The stored fit must change with the transform, or the next ratio would be
    // wrong.
    m_dFitScale = dFit;
    scale(dRatio, dRatio);
}

// ---- mouse -------------------------------------------------------------------------------------

bool QCameraGraphicsView::eventFilter(QObject* watched, QEvent* event) {
    return QGraphicsView::eventFilter(watched, event);
}

// Both coordinates are clamped, but only one side can be reported. The vertical test runs last and
// wins, so a point beyond the top left corner becomes (0, 0) with MouseOut_Top. The tests take the
// scene rect to start at 0, 0, as the constructor and setSceneSize set it.
QPoint QCameraGraphicsView::clampedScenePoint(QPoint viewportPos, MouseOutViewType* eOut) const {
    QPointF p = mapToScene(viewportPos);
    const QRectF rect = m_pScene->sceneRect();
    MouseOutViewType eType = MouseOut_Inside;
    if (p.x() < 0) {
        eType = MouseOut_Left;
        p.setX(0);
    } else if (p.x() > rect.width()) {
        eType = MouseOut_Right;
        p.setX(rect.width());
    }
    if (p.y() < 0) {
        eType = MouseOut_Top;
        p.setY(0);
    } else if (p.y() > rect.height()) {
        eType = MouseOut_Bottom;
        p.setY(rect.height());
    }
    if (eOut != nullptr) {
        *eOut = eType;
    }
    return p.toPoint();
}

void QCameraGraphicsView::mouseMoveEvent(QMouseEvent* event) {
    MouseOutViewType eType = MouseOut_Inside;
    const QPoint point = clampedScenePoint(event->pos(), &eType);
    emit signal_mouseMovePoint(point, eType);
    QGraphicsView::mouseMoveEvent(event);
}

void QCameraGraphicsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint point = clampedScenePoint(event->pos(), nullptr);
        qDebug() << "QCameraGraphicsView mousePressEvent: " << point;
        // The signal goes out before the base class hands the press to the item under the pointer,
        // so directly connected receivers run ahead of the item's own handler.
        emit signal_mousePressed(point);
    }
    QGraphicsView::mousePressEvent(event);
}

void QCameraGraphicsView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = clampedScenePoint(event->pos(), nullptr);
    if (event->button() == Qt::LeftButton) {
        emit signal_mouseReleased_Left(point);
    } else if (event->button() == Qt::RightButton) {
        emit signal_mouseReleased_Right(point);
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void QCameraGraphicsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Qt delivers an ordinary press and release before the double click, so receivers have
        // already had signal_mousePressed and signal_mouseReleased_Left for the first click.
        emit signal_mouseDoubleClick(clampedScenePoint(event->pos(), nullptr));
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void QCameraGraphicsView::wheelEvent(QWheelEvent* event) {
    emit signal_mouseWheelEvent(event->angleDelta());
    QGraphicsView::wheelEvent(event);
}

// ---- background --------------------------------------------------------------------------------

void QCameraGraphicsView::replaceBackground(const QPixmap& pixmap) {
    if (m_pPixmapItem == nullptr) {
        m_pPixmapItem = m_pScene->addPixmap(pixmap);
        // One pixmap item is reused for every picture. Its z of -1 puts it beneath items left at
        // the default of 0, whatever order they were added in.
        m_pPixmapItem->setZValue(-1);
    } else {
        m_pPixmapItem->setPixmap(pixmap);
    }
}

bool QCameraGraphicsView::setCameraImage(QImage imageDest, QImage imageSrc) {
    if (!m_mutexImage.tryLock()) {
        return false;  // live frames are never queued
    }
    const QRectF rect = m_pScene->sceneRect();
    replaceBackground(QPixmap::fromImage(imageDest).scaled(
        int(rect.width()), int(rect.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A deep copy, so the kept source does not depend on a buffer the caller may reuse for the
    // next live picture.
    m_imageSrc = imageSrc.copy();
    m_mutexImage.unlock();
    return true;
}

void QCameraGraphicsView::setPhotoImage(QImage image) {
    const QRectF rect = m_pScene->sceneRect();
    replaceBackground(QPixmap::fromImage(image).scaled(
        int(rect.width()), int(rect.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void QCameraGraphicsView::setVideoImage(QImage image, int nWidth, int nHeight) {
    // The size comes from the caller here, not from the scene rect as with camera and photo
    // pictures.
    replaceBackground(QPixmap::fromImage(image).scaled(nWidth, nHeight, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
}

void QCameraGraphicsView::setVideoPixmap(QPixmap pixmap) {
    replaceBackground(pixmap);
}

void QCameraGraphicsView::setSrcImage(QImage image) {
    QMutexLocker locker(&m_mutexImage);
    m_imageSrc = image.copy();
}

// ---- frame and temperatures ---------------------------------------------------------------------

void QCameraGraphicsView::setTempFrame(const uint8_t* pTempData) {
    // A frame that finds the mutex taken is dropped, so the sender never waits for a snapshot in
    // progress.
    if (pTempData == nullptr || !m_mutexTempData.tryLock()) {
        return;
    }
    measureFrame(pTempData);
    m_mutexTempData.unlock();
}

void QCameraGraphicsView::measureFrame(const uint8_t* pTempData) {
    std::memcpy(m_pTempData.data(), pTempData, ThermalFrame::kBytes);
    m_bHasTempFrame = true;
    // One computation of the frame's temperatures serves all five kinds.
    m_pFrameTempsOf = nullptr;
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        calcTempValue(eType, pTempData);
    }
    // The timer is started once, not per frame: start() begins the interval anew, so frames
    // arriving every 40 ms would keep a 1000 ms timer from ever firing.
    if (!m_bIsFlashTimerStarted && m_pFlashTimer != nullptr) {
        m_pFlashTimer->start(kFlashIntervalMs);
        m_bIsFlashTimerStarted = true;
    }
}

float QCameraGraphicsView::getTempValueByPoint(const uint8_t* pTempData, QPoint point) {
    // The unit is read at each call, so the same pixel gives another number once the unit is
    // switched. The correction pointer becomes null when its object is deleted.
    return ThermalFrame::temperatureAt(pTempData, point, m_pCorrectTemp, g_nTempUnitType.load());
}

QPoint QCameraGraphicsView::mapToTempDataPoint(QPoint point) {
    return ThermalFrame::rotatedToSensor(point);
}

QPoint QCameraGraphicsView::mapSceneToTempDataPoint(QPointF pos) const {
    // The scale follows the scene's width, so the mapping stays right after setSceneSize and is
    // not affected by zoom.
    return ThermalFrame::displayToSensor(pos,
                                         ThermalFrame::displayScale(m_pScene->sceneRect().width()));
}

// ---- zoom --------------------------------------------------------------------------------------

void QCameraGraphicsView::setZoom(bool bIsZoomOut, bool bIsLimit) {
    const int nExtraStep = m_nMaxZoomStep + 1;
    if (!bIsZoomOut) {
        if (m_nZoomStep < m_nMaxZoomStep) {
            ++m_nZoomStep;
            // Step numbers and transform have to move together, as the scale is never worked out
            // from the step. After resetZoom(13) the view is at step 5, so eight steps in reach
            // 13, and without the limit one more reaches 14 by the smaller factor.
            scale(double(m_fZoomFactor), double(m_fZoomFactor));
        } else if (!bIsLimit && m_nZoomStep == m_nMaxZoomStep) {
            m_nZoomStep = nExtraStep;
            scale(double(kLastZoomFactor), double(kLastZoomFactor));
        }
        return;
    }
    if (m_nZoomStep <= 0) {
        m_nZoomStep = 0;
        return;
    }
    // Leaving the extra step undoes its own factor, with or without the limit, so each step keeps
    // one scale.
    const float fFactor = m_nZoomStep == nExtraStep ? kLastZoomFactor : m_fZoomFactor;
    const double fInverse = double(1.0f / fFactor);
    scale(fInverse, fInverse);
    --m_nZoomStep;
}

void QCameraGraphicsView::resetZoom(int nMaxZoomStep) {
    m_nMaxZoomStep = nMaxZoomStep;
    m_nZoomStep = 5;
    resetTransform();
    // resetTransform() also removed the fit, so the stored value returns to 1 before it is applied
    // again. With the old value left in place, updateFitScale would find nothing changed and leave
    // the scene unfitted.
    m_dFitScale = 1.0;
    updateFitScale();
}

// ---- pointer temperature ------------------------------------------------------------------------

void QCameraGraphicsView::setCursorTempValue(QPointF pos, QString sText) {
    // The text is kept inside the scene by moving it away from a near edge; in the open it is put
    // 10 to the right of the pointer. In a 288 x 384 scene, (100, 200) gives (110, 200), (5, 200)
    // gives (15, 200) and (270, 380) gives (230, 360).
    removeCursorTempValueItem();
    const QRectF rect = m_pScene->sceneRect();
    const double W = rect.width();
    const double H = rect.height();
    bool bAdjusted = false;
    double x1 = pos.x();
    if (pos.x() < 20) {
        x1 = pos.x() + 10;
        bAdjusted = true;
    }
    if (x1 > W - 40) {
        x1 -= 40;
        bAdjusted = true;
    }
    double y1 = pos.y();
    if (pos.y() < 20) {
        y1 = pos.y() + 20;
        bAdjusted = true;
    }
    if (y1 > H - 20) {
        y1 -= 20;
    } else if (!bAdjusted) {
        x1 += 10;
    }
    m_pCursorTempItem = new QGraphicsTextItem(sText);
    m_pCursorTempItem->setDefaultTextColor(Qt::green);
    m_pCursorTempItem->setFont(m_font);
    m_pCursorTempItem->setPos(x1, y1);
    m_pScene->addItem(m_pCursorTempItem);
}

void QCameraGraphicsView::removeCursorTempValueItem() {
    if (m_pCursorTempItem != nullptr) {
        // removeItem() hands ownership back from the scene, so the item is deleted here.
        m_pScene->removeItem(m_pCursorTempItem);
        delete m_pCursorTempItem;
        m_pCursorTempItem = nullptr;
    }
}

// ---- snapshots ---------------------------------------------------------------------------------

QImage QCameraGraphicsView::renderScene(QImage::Format format, bool bBackgroundOnly) {
    const QRectF rect = m_pScene->sceneRect();
    QImage image(int(rect.width()), int(rect.height()), format);
    if (image.isNull()) {
        return image;
    }
    // The image memory starts out undefined, so parts the scene does not cover need filling; in
    // RGB32, which has no alpha, they come out black.
    image.fill(Qt::transparent);
    QList<QGraphicsItem*> hidden;
    if (bBackgroundOnly) {
        for (QGraphicsItem* pItem : m_pScene->items()) {
            if (qgraphicsitem_cast<QGraphicsPixmapItem*>(pItem) == nullptr) {
                // Opacity is used because hiding an item would also clear its selection and focus.
                // Everything that is not a pixmap item counts as foreground.
                pItem->setOpacity(0);
                hidden.append(pItem);
            }
        }
    }
    {
        // The inner block ends the painter before the image is returned and before the items
        // become visible again.
        QPainter painter(&image);
        if (format == QImage::Format_RGB32) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        }
        m_pScene->render(&painter, QRectF(image.rect()), rect, Qt::KeepAspectRatio);
    }
    for (QGraphicsItem* pItem : hidden) {
        pItem->setOpacity(1);
    }
    return image;
}

bool QCameraGraphicsView::getSnapshotData(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                                          QString& sItemsJson, bool bIsUseSrcImage) {
    if (pTempData == nullptr) {
        return false;
    }
    QMutexLocker lockTemp(&m_mutexTempData);
    return snapshotLocked(imageDest, imageSrc, pTempData, sItemsJson, bIsUseSrcImage);
}

bool QCameraGraphicsView::getSnapshotData(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                                          QString& sItemsJson, bool bIsUseSrcImage,
                                          const uint8_t* pFrame) {
    if (pTempData == nullptr || pFrame == nullptr) {
        return false;
    }
    QMutexLocker lockTemp(&m_mutexTempData);
    // Measuring and copying happen under one lock, so no live frame can slip in between and the
    // labels, the picture and the copied temperatures belong to `pFrame`.
    measureFrame(pFrame);
    return snapshotLocked(imageDest, imageSrc, pTempData, sItemsJson, bIsUseSrcImage);
}

bool QCameraGraphicsView::snapshotLocked(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                                         QString& sItemsJson, bool bIsUseSrcImage) {
    QMutexLocker lockImage(&m_mutexImage);
    // Without this check the zeros the buffer was created with would be handed out as
    // temperatures.
    if (!m_bHasTempFrame) {
        qDebug() << "QCameraGraphicsView getSnapshotData: no temperature frame yet";
        return false;
    }
    std::memcpy(pTempData, m_pTempData.data(), ThermalFrame::kBytes);
    if (m_pFlashTimer != nullptr) {
        // The timer is stopped and the labels refreshed by hand, so the rendered picture shows
        // current values whatever point the interval had reached. After success a full interval
        // starts again.
        m_pFlashTimer->stop();
    }
    slot_flashTempValue();
    imageDest =
        renderScene(QImage::Format_ARGB32, false)
            .scaled(kSnapshotWidth, kSnapshotHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A source image that was never set is null and stays null when scaled, which makes the
    // snapshot fail below. By then `pTempData` and `imageDest` have already been written, so
    // callers should use the outputs only when true is returned.
    const QImage source = bIsUseSrcImage ? m_imageSrc : renderScene(QImage::Format_ARGB32, true);
    imageSrc = source.scaled(kSnapshotWidth, kSnapshotHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    if (imageDest.isNull() || imageSrc.isNull()) {
        return false;
    }
    sItemsJson = QString::fromUtf8(QJsonDocument(getItemsJson()).toJson(QJsonDocument::Indented));
    if (m_pFlashTimer != nullptr) {
        m_pFlashTimer->start(kFlashIntervalMs);
    }
    return true;
}

bool QCameraGraphicsView::getSaveImageData(QImage& image, QString& sItemsJson) {
    // Unlike a photo snapshot, this needs no temperature frame and renders the labels as they
    // stand.
    QMutexLocker lockTemp(&m_mutexTempData);
    image =
        renderScene(QImage::Format_ARGB32, false)
            .scaled(kSnapshotWidth, kSnapshotHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) {
        return false;
    }
    sItemsJson = QString::fromUtf8(QJsonDocument(getItemsJson()).toJson(QJsonDocument::Indented));
    return true;
}

QImage QCameraGraphicsView::getRecordImage() {
    return renderScene(QImage::Format_RGB32, false)
        .scaled(kSnapshotWidth, kSnapshotHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// ---- timer and clearing ------------------------------------------------------------------------

void QCameraGraphicsView::initFlashTimer() {
    if (m_pFlashTimer != nullptr) {
        return;
    }
    m_pFlashTimer = new QTimer(this);
    connect(m_pFlashTimer, &QTimer::timeout, this, &QCameraGraphicsView::slot_flashTempValue);
    m_bIsFlashTimerStarted = false;
}

bool QCameraGraphicsView::isFlashTimerActive() const {
    return m_pFlashTimer != nullptr && m_pFlashTimer->isActive();
}

// Leaves the view without a timer: frames are still measured, but periodic label refreshing
// returns only after initFlashTimer and a further frame.
void QCameraGraphicsView::clearItems() {
    if (m_pFlashTimer != nullptr) {
        m_pFlashTimer->stop();
        disconnect(m_pFlashTimer, nullptr, this, nullptr);
        delete m_pFlashTimer;
        m_pFlashTimer = nullptr;
    }
    m_bIsFlashTimerStarted = false;
    // Shape items leave through the deferred deletion; the scene deletes the rest.
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        // Each kind is emptied under its own lock, so code holding that lock never meets a record
        // whose item has been disposed of. This has to come before the scene is cleared, which
        // would delete the shape items at once.
        QMutexLocker locker(&getItemMutex(eType));
        for (MeasureItemInfo& info : records(eType)) {
            disposeItem(info.pItem);
        }
        records(eType).clear();
        disposeItem(previewItem(eType));
        previewItem(eType) = nullptr;
    }
    m_pScene->clear();
    // The scene has just deleted the items behind these pointers. The null values make later calls
    // create new ones, as replaceBackground does.
    m_vecPolygonLine.clear();
    m_pDrawLineItem = nullptr;
    m_pPixmapItem = nullptr;
    m_pCursorTempItem = nullptr;
}
