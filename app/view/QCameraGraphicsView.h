// The widget on which every thermal image is shown and measured: the image as the scene's
// background, up to three measurement shapes of each of five kinds with their statistics and
// labels, the temperature under the pointer, a zoom in fixed steps, and mouse signals in scene
// coordinates from which the analysis cell drives drawing.
#pragma once

#include <QFont>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>
#include <QVector>

#include <cstdint>
#include <vector>

#include "CorrectTemp.h"
#include "MeasureItemInfo.h"
#include "PublicDefsData.h"

class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsTextItem;
class QHVGraphicsEllipseItem;
class QHVGraphicsLineItem;
class QHVGraphicsPointItem;
class QHVGraphicsPolygonItem;
class QHVGraphicsRectItem;
class QTimer;

using MapIndexToTempValueItem = QMap<QString, QMap<int, PublicDefsData::HVItemShapeType>>;

Q_DECLARE_METATYPE(PublicDefsData::HVItemShapeType)
Q_DECLARE_METATYPE(PublicDefsData::MouseOutViewType)

class QCameraGraphicsView : public QGraphicsView {
    Q_OBJECT

public:
    explicit QCameraGraphicsView(QWidget* parent = nullptr);
    ~QCameraGraphicsView() override;

    void setSceneSize(int nWidth, int nHeight);
    QGraphicsScene* getScene() const { return m_pScene; }

    // False when the picture was not taken (a live picture arriving while one is being handled).
    bool setCameraImage(QImage imageDest, QImage imageSrc);
    void setPhotoImage(QImage image);
    void setVideoImage(QImage image, int nWidth, int nHeight);
    void setVideoPixmap(QPixmap pixmap);
    void setSrcImage(QImage image);

    // Copies a 98304-byte frame and measures every shape on it; dropped when a frame is being
    // handled already.
    void setTempFrame(const uint8_t* pTempData);
    // Temperature of a sensor pixel (clamped into the frame) in the current unit.
    float getTempValueByPoint(const uint8_t* pTempData, QPoint point);
    // Rotated-frame point to sensor pixel (255 - y, x).
    static QPoint mapToTempDataPoint(QPoint point);
    // Display (scene) point to sensor pixel, by the scene's scale; the one mapping every
    // measurement uses.
    QPoint mapSceneToTempDataPoint(QPointF pos) const;
    void setCorrectTemp(CorrectTemp* pCorrectTemp) { m_pCorrectTemp = pCorrectTemp; }
    void setMultiple(int nMultiple) { m_nMultiple = nMultiple; }
    int getMultiple() const { return m_nMultiple; }

    void setZoom(bool bIsZoomOut, bool bIsLimit);
    void resetZoom(int nMaxZoomStep);
    int getZoomStep() const { return m_nZoomStep; }
    // Scale that fits the whole scene into a viewport smaller than it (aspect kept), 1 where the
    // scene fits; the zoom steps apply on top of it. Scene coordinates, and so every measurement,
    // do not depend on it.
    double getFitScale() const { return m_dFitScale; }
    QSize sizeHint() const override;

    void setCursorTempValue(QPointF pos, QString sText);
    void removeCursorTempValueItem();

    // Photo snapshot: refused (false) before the first frame has arrived.
    bool getSnapshotData(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                         QString& sItemsJson, bool bIsUseSrcImage);
    // Photo snapshot of the frame `pFrame` (98304 bytes) whose picture is shown: the shapes are
    // measured on it and their labels refreshed before the picture is rendered, and `pTempData`
    // receives a copy of it.
    bool getSnapshotData(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                         QString& sItemsJson, bool bIsUseSrcImage, const uint8_t* pFrame);
    bool getSaveImageData(QImage& image, QString& sItemsJson);
    QImage getRecordImage();

    void initFlashTimer();
    bool isFlashTimerActive() const;
    void clearItems();

    // Shapes.
    void addPointItem(int nIndex, QPointF pos, bool bIsAdd);
    void addLineItem(int nIndex, QPointF startPoint, QPointF endPoint, bool bIsAdd);
    void addRectItem(int nIndex, QRectF rectF, bool bIsAdd);
    void addEllipseItem(int nIndex, QPointF posCenter, int nRadius, bool bIsAdd);
    void addPolygonItem(int nIndex, QPolygonF vPoint, bool bIsAdd);
    void setDrawLine(QPointF startPoint, QPointF endPoint, bool bIsAdd);
    void removeTempPointItem();
    void removeTempLineItem();
    void removeTempRectItem();
    void removeTempEllipseItem();
    void removeTempPolygonItem();
    void resetPointItemIndex(bool bIsRemoveFirst);
    void resetLineItemIndex(bool bIsRemoveFirst);
    void resetRectItemIndex(bool bIsRemoveFirst);
    void resetEllipseItemIndex(bool bIsRemoveFirst);
    void resetPolygonItemIndex(bool bIsRemoveFirst);
    void setItemsEditStatus(bool bIsEdit);
    QJsonArray getItemsJson();
    void setItemsByJson(QString sJson);

    // A copy of the records of one kind, for the cell and for tests.
    QVector<MeasureItemInfo> getItemInfos(PublicDefsData::HVItemShapeType eHVItemShapeType);
    // Lock of one kind's records (held by an edit; the frame path skips a busy kind).
    QMutex& getItemMutex(PublicDefsData::HVItemShapeType eHVItemShapeType);
    QMutex& getTempDataMutex() { return m_mutexTempData; }

    // Pixel sets of the statistics, in sensor pixels inside the frame.
    static QList<QPoint> getLinePoints(QPoint p1, QPoint p2);
    QList<QPoint> getRectPoints(QRectF rectF) const;
    QList<QPoint> getCirclePoints(QPoint posCenter, int nRadius) const;
    QList<QPoint> getPolygonPoints(QPolygonF vPoint) const;

    void calcPointTempValue(const uint8_t* pTempData);
    void calcLineTempValue(const uint8_t* pTempData);
    void calcRectTempValue(const uint8_t* pTempData);
    void calcEllipseTempValue(const uint8_t* pTempData);
    void calcPolygonTempValue(const uint8_t* pTempData);

signals:
    void signal_mouseMovePoint(QPoint point, PublicDefsData::MouseOutViewType eMouseOutViewType);
    void signal_mousePressed(QPoint point);
    void signal_mouseReleased_Left(QPoint point);
    void signal_mouseReleased_Right(QPoint point);
    void signal_mouseDoubleClick(QPoint point);
    void signal_mouseWheelEvent(QPoint point);
    void signal_addItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void signal_setTempValue(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                             QString sMaxTempValue, QString sMinTempValue,
                             QString sAverageTempValue);
    void signal_setTempValueByPhoto();
    void signal_removeItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);

public slots:
    void slot_removeItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void slot_removeMoreItem(MapIndexToTempValueItem mapIndexToTempValueItem);
    void slot_setItemIsSelected(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                                bool bIsSelected);
    void slot_resetPointItem(QPointF pos, int nIndex);
    void slot_resetLineItem(QPointF startPoint, QPointF endPoint, int nIndex);
    void slot_resetRectItem(QRectF rectF, int nIndex);
    void slot_resetEllipseItem(QPointF posCenter, int nRadius, int nIndex);
    void slot_resetPolygonItem(QPolygonF vPoint, int nIndex);
    void slot_flashTempValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Brings the fit scale in line with the viewport and the scene rect.
    void updateFitScale();
    struct Stats;
    // Scene position of a viewport point clamped to the scene; eOut tells where it was.
    QPoint clampedScenePoint(QPoint viewportPos, PublicDefsData::MouseOutViewType* eOut) const;
    QVector<MeasureItemInfo>& records(PublicDefsData::HVItemShapeType eHVItemShapeType);
    QGraphicsItem*& previewItem(PublicDefsData::HVItemShapeType eHVItemShapeType);
    // Creates a connected item of the kind with the record's geometry.
    QGraphicsItem* createItem(const MeasureItemInfo& info);
    void connectItem(QGraphicsItem* pItem, bool bConnect);
    // Common body of the five add operations; info carries kind and geometry.
    void addItem(MeasureItemInfo info, bool bIsAdd);
    // Drops shape 1 (when asked) and renumbers; the caller holds the kind's lock.
    void resetItemIndex(PublicDefsData::HVItemShapeType eHVItemShapeType, bool bIsRemoveFirst);
    // The same under the kind's lock, reporting the dropped shape after the lock is released.
    void resetItemIndexAndReport(PublicDefsData::HVItemShapeType eHVItemShapeType,
                                 bool bIsRemoveFirst);
    void resetItem(const MeasureItemInfo& geometry);
    void removeRecordItems(MeasureItemInfo& info);
    void removeTempItem(PublicDefsData::HVItemShapeType eHVItemShapeType);
    // Takes an item out of the scene and deletes it once control is back in the event loop: the
    // item may be the one whose mouse handler led here.
    void disposeItem(QGraphicsItem* pItem);
    void deleteDisposedItems();
    // Reads the live geometry of a record's item into the record.
    void readGeometry(MeasureItemInfo& info) const;
    QList<QPoint> pixelsOf(const MeasureItemInfo& info) const;
    // The record's pixel set for its current geometry, built again only when that has changed.
    const MeasurePixelSet& pixelSetOf(MeasureItemInfo& info) const;
    // The temperatures of every pixel of the frame in the current unit, computed once per frame
    // (see m_pFrameTempsOf) and laid out column by column as the pixel sets walk them.
    const float* frameTemperatures(const uint8_t* pTempData);
    Stats measure(const float* pTemps, const MeasurePixelSet& pixels) const;
    void calcTempValue(PublicDefsData::HVItemShapeType eHVItemShapeType, const uint8_t* pTempData);
    void placeLabels(const MeasureItemInfo& info);
    QGraphicsTextItem* createLabel(const QString& sText, const QColor& color);
    QImage renderScene(QImage::Format format, bool bBackgroundOnly);
    // Keeps a copy of the frame and measures every shape on it; the caller holds m_mutexTempData.
    void measureFrame(const uint8_t* pTempData);
    // The snapshot of the kept frame; the caller holds m_mutexTempData.
    bool snapshotLocked(QImage& imageDest, QImage& imageSrc, uint8_t* pTempData,
                        QString& sItemsJson, bool bIsUseSrcImage);
    void replaceBackground(const QPixmap& pixmap);

    QGraphicsScene* m_pScene;
    QGraphicsPixmapItem* m_pPixmapItem = nullptr;
    QImage m_imageSrc;
    QGraphicsTextItem* m_pCursorTempItem = nullptr;
    QVector<MeasureItemInfo> m_vecPointItem;
    QVector<MeasureItemInfo> m_vecLineItem;
    QVector<MeasureItemInfo> m_vecRectItem;
    QVector<MeasureItemInfo> m_vecEllipseItem;
    QVector<MeasureItemInfo> m_vecPolygonItem;
    QVector<QGraphicsLineItem*> m_vecPolygonLine;
    QGraphicsItem* m_pTempPointItem = nullptr;
    QGraphicsItem* m_pTempLineItem = nullptr;
    QGraphicsItem* m_pTempRectItem = nullptr;
    QGraphicsItem* m_pTempEllipseItem = nullptr;
    QGraphicsItem* m_pTempPolygonItem = nullptr;
    QGraphicsLineItem* m_pDrawLineItem = nullptr;
    float m_fZoomFactor = 1.1f;
    int m_nZoomStep = 5;
    int m_nMaxZoomStep = 13;
    double m_dFitScale = 1.0;
    QMutex m_mutexTempData;
    QMutex m_mutexPoint;
    QMutex m_mutexLine;
    QMutex m_mutexRect;
    QMutex m_mutexEllipse;
    QMutex m_mutexPolygon;
    QTimer* m_pFlashTimer = nullptr;
    bool m_bIsFlashTimerStarted = false;
    int m_nMultiple = 1;
    std::vector<uint8_t> m_pTempData;
    // Per-frame temperatures of the statistics and the frame they belong to; null when they must
    // be computed again (each new frame, each direct call of a calc operation).
    std::vector<float> m_vecFrameTemps;
    std::vector<uint16_t> m_vecFrameRaw;
    const uint8_t* m_pFrameTempsOf = nullptr;
    bool m_bHasTempFrame = false;  // a frame has arrived: snapshots have real data to copy
    QFont m_font;
    QMutex m_mutexImage;
    QPointer<CorrectTemp> m_pCorrectTemp;  // the device's or the photo's; may go away first
    QList<QGraphicsItem*> m_listDisposedItems;
};

Q_DECLARE_METATYPE(MapIndexToTempValueItem)
