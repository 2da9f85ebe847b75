// The measurement shapes of the view: records, ids, previews, removal, edits and the shape JSON.
#include <QDebug>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <algorithm>
#include <numeric>

#include "QCameraGraphicsView.h"
#include "QHVGraphicsEllipseItem.h"
#include "QHVGraphicsLineItem.h"
#include "QHVGraphicsPointItem.h"
#include "QHVGraphicsPolygonItem.h"
#include "QHVGraphicsRectItem.h"

using namespace PublicDefsData;

namespace {

// Keeps each measurement shape as a pair: a record in the list of its kind and a graphics item in
// the scene, both carrying the same id. Adding, by drawing or from JSON, goes through addItem,
// which either records the shape or shows it as a preview. An edit on an item comes back through a
// slot_reset method to resetItem, which swaps in a new item under the same id. Each kind has its
// own mutex, held while its list changes and released before signals go out. Items taken from the
// scene are deleted later, from the event loop.
constexpr HVItemShapeType kAllKinds[] = {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle,
                                         Shape_Polygon};

// The cast relies on every type number from PointItemType to PolygonItemType belonging to a class
// derived from QHVGraphicsItemBase. A new shape class needs a number inside this range, or
// renumbering, selection and the JSON will pass over its items. Null gives null, so callers need
// only one check.
QHVGraphicsItemBase* shapeItem(QGraphicsItem* pItem) {
    if (pItem == nullptr || pItem->type() < QHVGraphicsItemBase::PointItemType ||
        pItem->type() > QHVGraphicsItemBase::PolygonItemType) {
        return nullptr;
    }
    return static_cast<QHVGraphicsItemBase*>(pItem);
}

// Takes the pointer by reference so that the record's own field becomes null and a second call
// does nothing. Labels are deleted at once, while shape items wait in disposeItem.
void deleteLabel(QGraphicsTextItem*& pLabel) {
    if (pLabel != nullptr) {
        if (pLabel->scene() != nullptr) {
            pLabel->scene()->removeItem(pLabel);
        }
        delete pLabel;
        pLabel = nullptr;
    }
}

}  // namespace

// Hands out the list itself and takes no lock: code that adds, removes or replaces records must
// already hold getItemMutex for the same kind. A value outside the five kinds ends up at the
// points, which is why the removal and selection slots check the range first.
QVector<MeasureItemInfo>& QCameraGraphicsView::records(HVItemShapeType eHVItemShapeType) {
    switch (eHVItemShapeType) {
        case Shape_Line:
            return m_vecLineItem;
        case Shape_Rectangle:
            return m_vecRectItem;
        case Shape_Circle:
            return m_vecEllipseItem;
        case Shape_Polygon:
            return m_vecPolygonItem;
        default:
            return m_vecPointItem;
    }
}

// Returns a reference to the member pointer, so callers can replace or clear the one preview that
// a kind may have.
QGraphicsItem*& QCameraGraphicsView::previewItem(HVItemShapeType eHVItemShapeType) {
    switch (eHVItemShapeType) {
        case Shape_Line:
            return m_pTempLineItem;
        case Shape_Rectangle:
            return m_pTempRectItem;
        case Shape_Circle:
            return m_pTempEllipseItem;
        case Shape_Polygon:
            return m_pTempPolygonItem;
        default:
            return m_pTempPointItem;
    }
}

// One mutex per kind lets an edit of the lines go on without holding up the measuring of the
// circles. A QMutex made the default way is not recursive, so a method that runs under the lock,
// such as resetItemIndex, must not take it again.
QMutex& QCameraGraphicsView::getItemMutex(HVItemShapeType eHVItemShapeType) {
    switch (eHVItemShapeType) {
        case Shape_Line:
            return m_mutexLine;
        case Shape_Rectangle:
            return m_mutexRect;
        case Shape_Circle:
            return m_mutexEllipse;
        case Shape_Polygon:
            return m_mutexPolygon;
        default:
            return m_mutexPoint;
    }
}

// The copy is made under the lock and can be read afterwards without it. Its item and label
// pointers still refer to the live objects, though, and hold only until the shape is removed or
// edited.
QVector<MeasureItemInfo> QCameraGraphicsView::getItemInfos(HVItemShapeType eHVItemShapeType) {
    QMutexLocker locker(&getItemMutex(eHVItemShapeType));
    return records(eHVItemShapeType);
}

// Builds the item from the fields its kind uses and connects its reset signal to the matching
// slot, so that an edit on the item reaches resetItem. The item is not in the scene yet: the
// caller adds it. A kind outside the five gives null.
QGraphicsItem* QCameraGraphicsView::createItem(const MeasureItemInfo& info) {
    QHVGraphicsItemBase* pItem = nullptr;
    switch (info.eHVItemShapeType) {
        case Shape_Point: {
            auto* p = new QHVGraphicsPointItem;
            p->setPoint(info.pointStart);
            connect(p->getSignalsCtrl(), &QHVPointItemSignalsCtrl::signal_resetPointItem, this,
                    &QCameraGraphicsView::slot_resetPointItem);
            pItem = p;
            break;
        }
        case Shape_Line: {
            auto* p = new QHVGraphicsLineItem;
            p->setLine(info.pointStart, info.pointEnd);
            connect(p->getSignalsCtrl(), &QHVLineItemSignalsCtrl::signal_resetLineItem, this,
                    &QCameraGraphicsView::slot_resetLineItem);
            pItem = p;
            break;
        }
        case Shape_Rectangle: {
            auto* p = new QHVGraphicsRectItem;
            p->setRect(info.rectF);
            connect(p->getSignalsCtrl(), &QHVRectItemSignalsCtrl::signal_resetRectItem, this,
                    &QCameraGraphicsView::slot_resetRectItem);
            pItem = p;
            break;
        }
        case Shape_Circle: {
            auto* p = new QHVGraphicsEllipseItem;
            p->setCircle(info.pointStart, info.nRadius);
            connect(p->getSignalsCtrl(), &QHVEllipseItemSignalsCtrl::signal_resetEllipseItem, this,
                    &QCameraGraphicsView::slot_resetEllipseItem);
            pItem = p;
            break;
        }
        case Shape_Polygon: {
            auto* p = new QHVGraphicsPolygonItem;
            p->setPolygon(info.vPoint);
            connect(p->getSignalsCtrl(), &QHVPolygonItemSignalsCtrl::signal_resetPolygonItem, this,
                    &QCameraGraphicsView::slot_resetPolygonItem);
            pItem = p;
            break;
        }
    }
    if (pItem != nullptr) {
        pItem->setIndex(info.nIndex);
    }
    return pItem;
}

// Takes an item out of use without deleting it, since one of its own handlers may still be
// running. Removing it from the scene passes ownership to this view, and the list keeps it until
// deleteDisposedItems runs. Callers must drop their pointer afterwards, because an item listed
// twice would be deleted twice.
void QCameraGraphicsView::disposeItem(QGraphicsItem* pItem) {
    if (pItem == nullptr) {
        return;
    }
    if (QHVGraphicsItemBase* pShape = shapeItem(pItem)) {
        // Cuts the links from the item to this view, so an item waiting for deletion can no longer
        // trigger a reset slot.
        disconnect(pShape->signalsObject(), nullptr, this, nullptr);
    }
    if (pItem->scene() != nullptr) {
        pItem->scene()->removeItem(pItem);
    }
    // Only the first item of a batch queues the call: three items disposed of in one handler lead
    // to one call that deletes all three. Queuing before the append is fine, as the call cannot
    // run until control is back in the event loop.
    if (m_listDisposedItems.isEmpty()) {
        QMetaObject::invokeMethod(this, &QCameraGraphicsView::deleteDisposedItems,
                                  Qt::QueuedConnection);
    }
    m_listDisposedItems.append(pItem);
}

void QCameraGraphicsView::deleteDisposedItems() {
    // The list is emptied before anything is deleted, so an item disposed of during the deletion
    // finds it empty and queues a new call.
    const QList<QGraphicsItem*> items = m_listDisposedItems;
    m_listDisposedItems.clear();
    qDeleteAll(items);
}

// Clears what the record shows in the scene but leaves the record in its list; the caller removes
// or overwrites it. The label flag goes back to false together with the pointers, because
// calcTempValue creates labels only while it is false.
void QCameraGraphicsView::removeRecordItems(MeasureItemInfo& info) {
    disposeItem(info.pItem);
    info.pItem = nullptr;
    deleteLabel(info.pMaxTextItem);
    deleteLabel(info.pMinTextItem);
    info.bIsLabelCreated = false;
}

// ---- adding ------------------------------------------------------------------------------------

void QCameraGraphicsView::addItem(MeasureItemInfo info, bool bIsAdd) {
    const HVItemShapeType eType = info.eHVItemShapeType;
    QMutex& mutex = getItemMutex(eType);
    // Locked by hand instead of with a QMutexLocker because the lock has to end before the signals
    // below, in the middle of the method.
    mutex.lock();
    bool bRemovedFirst = false;
    if (info.nIndex > kMaxItemsPerKind) {
        // The fourth shape of a kind replaces the oldest.
        resetItemIndex(eType, true);
        bRemovedFirst = true;
        // With ids 1, 2 and 3 present and a new shape numbered 4, the call above removes 1 and
        // turns 2 and 3 into 1 and 2, which leaves 3 free for the new shape.
        info.nIndex = kMaxItemsPerKind;
    }
    // The finished or previewed polygon takes the place of the loose edges that setDrawLine put up
    // while it was being drawn.
    if (eType == Shape_Polygon) {
        for (QGraphicsLineItem* pEdge : m_vecPolygonLine) {
            disposeItem(pEdge);
        }
        m_vecPolygonLine.clear();
        disposeItem(m_pDrawLineItem);
        m_pDrawLineItem = nullptr;
    }
    // The item must exist before the record is appended, since the list stores a copy of info
    // together with this pointer.
    info.pItem = createItem(info);
    QGraphicsItem*& pPreview = previewItem(eType);
    disposeItem(pPreview);
    pPreview = nullptr;
    // A preview gets no record, so calcTempValue, which walks the records, neither measures nor
    // labels it, and no signal announces it.
    if (bIsAdd) {
        records(eType).append(info);
        m_pScene->addItem(info.pItem);
    } else {
        pPreview = info.pItem;
        m_pScene->addItem(pPreview);
    }
    mutex.unlock();
    // Receivers may call back into the view: signals go out with no lock held.
    if (bRemovedFirst) {
        // Reported ahead of the addition, in the order in which the two changes were made to the
        // list.
        emit signal_removeItem(1, eType);
    }
    if (bIsAdd) {
        emit signal_addItem(info.nIndex, eType);
        emit signal_setTempValueByPhoto();
    }
    viewport()->update();
}

// This and the four methods after it fill in just the fields that createItem reads for the kind.
// With bIsAdd true the shape is recorded; with false it replaces the preview of its kind.
void QCameraGraphicsView::addPointItem(int nIndex, QPointF pos, bool bIsAdd) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Point;
    info.pointStart = pos;
    addItem(info, bIsAdd);
}

void QCameraGraphicsView::addLineItem(int nIndex, QPointF startPoint, QPointF endPoint,
                                      bool bIsAdd) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Line;
    info.pointStart = startPoint;
    info.pointEnd = endPoint;
    addItem(info, bIsAdd);
}

void QCameraGraphicsView::addRectItem(int nIndex, QRectF rectF, bool bIsAdd) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Rectangle;
    info.rectF = rectF;
    addItem(info, bIsAdd);
}

// The centre travels in pointStart, here as well as in createItem and the statistics.
void QCameraGraphicsView::addEllipseItem(int nIndex, QPointF posCenter, int nRadius, bool bIsAdd) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Circle;
    info.pointStart = posCenter;
    info.nRadius = nRadius;
    addItem(info, bIsAdd);
}

void QCameraGraphicsView::addPolygonItem(int nIndex, QPolygonF vPoint, bool bIsAdd) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Polygon;
    info.vPoint = vPoint;
    addItem(info, bIsAdd);
}

// Draws a polygon in progress. With bIsAdd true the edge is fixed and joins the edges already set;
// with false it is the moving line, which replaces the previous one. Both sorts last until a
// polygon is added or removeTempPolygonItem is called.
void QCameraGraphicsView::setDrawLine(QPointF startPoint, QPointF endPoint, bool bIsAdd) {
    auto* pEdge = new QGraphicsLineItem(QLineF(startPoint, endPoint));
    pEdge->setPen(QPen(Qt::green, 1));
    if (bIsAdd) {
        m_pScene->addItem(pEdge);
        m_vecPolygonLine.append(pEdge);
        return;
    }
    disposeItem(m_pDrawLineItem);
    m_pDrawLineItem = pEdge;
    m_pScene->addItem(pEdge);
}

void QCameraGraphicsView::removeTempItem(HVItemShapeType eHVItemShapeType) {
    QGraphicsItem*& pPreview = previewItem(eHVItemShapeType);
    disposeItem(pPreview);
    pPreview = nullptr;
    viewport()->update();
}

void QCameraGraphicsView::removeTempPointItem() {
    removeTempItem(Shape_Point);
}
void QCameraGraphicsView::removeTempLineItem() {
    removeTempItem(Shape_Line);
}
void QCameraGraphicsView::removeTempRectItem() {
    removeTempItem(Shape_Rectangle);
}
void QCameraGraphicsView::removeTempEllipseItem() {
    removeTempItem(Shape_Circle);
}

// Unlike the other kinds, a polygon in progress also has fixed edges and a moving line, which have
// to go along with the preview.
void QCameraGraphicsView::removeTempPolygonItem() {
    for (QGraphicsLineItem* pEdge : m_vecPolygonLine) {
        disposeItem(pEdge);
    }
    m_vecPolygonLine.clear();
    disposeItem(m_pDrawLineItem);
    m_pDrawLineItem = nullptr;
    removeTempItem(Shape_Polygon);
}

// ---- ids and removal ---------------------------------------------------------------------------

void QCameraGraphicsView::resetItemIndex(HVItemShapeType eHVItemShapeType, bool bIsRemoveFirst) {
    // Needs the mutex of the kind held by the caller. Afterwards the ids run from 1 to the number
    // of records without gaps.
    QVector<MeasureItemInfo>& list = records(eHVItemShapeType);
    if (bIsRemoveFirst) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].nIndex == 1) {
                removeRecordItems(list[i]);
                list.removeAt(i);
                break;
            }
        }
    }
    // The k-th smallest id becomes k; positions in the list stay.
    QVector<int> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not records, and rewrites the ids only afterwards because the comparison
    // reads them. Ids 3, 1, 2 with the first removed leave 3, 2 in the list; the order is then
    // position 1, position 0, and the list ends as 2, 1. Equal ids keep their list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return list[a].nIndex < list[b].nIndex; });
    for (int k = 0; k < order.size(); ++k) {
        MeasureItemInfo& info = list[order[k]];
        info.nIndex = k + 1;
        if (QHVGraphicsItemBase* pShape = shapeItem(info.pItem)) {
            // The item's id has to follow the record's, as resetItem looks up the record by the id
            // that comes with an edit.
            pShape->setIndex(k + 1);
        }
    }
}

void QCameraGraphicsView::resetItemIndexAndReport(HVItemShapeType eHVItemShapeType,
                                                  bool bIsRemoveFirst) {
    {
        // The inner block ends the lock before the signal is sent, so a receiver may call back
        // into methods that lock this kind.
        QMutexLocker locker(&getItemMutex(eHVItemShapeType));
        resetItemIndex(eHVItemShapeType, bIsRemoveFirst);
    }
    if (bIsRemoveFirst) {
        emit signal_removeItem(1, eHVItemShapeType);
    }
}

void QCameraGraphicsView::resetPointItemIndex(bool bIsRemoveFirst) {
    resetItemIndexAndReport(Shape_Point, bIsRemoveFirst);
}
void QCameraGraphicsView::resetLineItemIndex(bool bIsRemoveFirst) {
    resetItemIndexAndReport(Shape_Line, bIsRemoveFirst);
}
void QCameraGraphicsView::resetRectItemIndex(bool bIsRemoveFirst) {
    resetItemIndexAndReport(Shape_Rectangle, bIsRemoveFirst);
}
void QCameraGraphicsView::resetEllipseItemIndex(bool bIsRemoveFirst) {
    resetItemIndexAndReport(Shape_Circle, bIsRemoveFirst);
}
void QCameraGraphicsView::resetPolygonItemIndex(bool bIsRemoveFirst) {
    resetItemIndexAndReport(Shape_Polygon, bIsRemoveFirst);
}

void QCameraGraphicsView::slot_removeItem(int nIndex, HVItemShapeType eHVItemShapeType) {
    if (eHVItemShapeType < Shape_Point || eHVItemShapeType > Shape_Polygon) {
        return;
    }
    {
        QMutexLocker locker(&getItemMutex(eHVItemShapeType));
        QVector<MeasureItemInfo>& list = records(eHVItemShapeType);
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].nIndex == nIndex) {
                removeRecordItems(list[i]);
                list.removeAt(i);
                // The record is already gone, so this call only closes the gap: after removing 1
                // from 1, 2, 3 the rest become 1 and 2. The loop must stop here, since both the
                // list and its ids have changed.
                resetItemIndex(eHVItemShapeType, false);
                break;
            }
        }
    }
    viewport()->update();
}

void QCameraGraphicsView::slot_removeMoreItem(MapIndexToTempValueItem mapIndexToTempValueItem) {
    for (const QMap<int, HVItemShapeType>& items : mapIndexToTempValueItem) {
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            if (it.value() < Shape_Point || it.value() > Shape_Polygon) {
                continue;
            }
            QMutexLocker locker(&getItemMutex(it.value()));
            QVector<MeasureItemInfo>& list = records(it.value());
            for (int i = 0; i < list.size(); ++i) {
                if (list[i].nIndex == it.key()) {
                    removeRecordItems(list[i]);
                    list.removeAt(i);
                    break;
                }
            }
        }
    }
    for (HVItemShapeType eType : kAllKinds) {
        QMutexLocker locker(&getItemMutex(eType));
        resetItemIndex(eType, false);
    }
    viewport()->update();
}

void QCameraGraphicsView::slot_setItemIsSelected(int nIndex, HVItemShapeType eHVItemShapeType,
                                                 bool bIsSelected) {
    if (eHVItemShapeType < Shape_Point || eHVItemShapeType > Shape_Polygon) {
        return;
    }
    for (const MeasureItemInfo& info : records(eHVItemShapeType)) {
        if (info.nIndex == nIndex) {
            if (QHVGraphicsItemBase* pShape = shapeItem(info.pItem)) {
                pShape->setSelectedStatus(bIsSelected);
            }
        }
    }
}

// Reaches recorded shapes only; a preview is in no list and keeps its status.
void QCameraGraphicsView::setItemsEditStatus(bool bIsEdit) {
    for (HVItemShapeType eType : kAllKinds) {
        for (const MeasureItemInfo& info : records(eType)) {
            if (QHVGraphicsItemBase* pShape = shapeItem(info.pItem)) {
                pShape->setEditStatus(bIsEdit);
            }
        }
    }
}

// ---- edits by the user -------------------------------------------------------------------------

void QCameraGraphicsView::resetItem(const MeasureItemInfo& geometry) {
    const HVItemShapeType eType = geometry.eHVItemShapeType;
    QMutex& mutex = getItemMutex(eType);
    mutex.lock();
    QVector<MeasureItemInfo>& list = records(eType);
    // An id without a live record is ignored: nothing is created, though the signal at the end is
    // still sent.
    auto it = std::find_if(list.begin(), list.end(), [&](const MeasureItemInfo& info) {
        return info.nIndex == geometry.nIndex && info.pItem != nullptr;
    });
    if (it != list.end()) {
        // The old item may be the one whose mouse handler reported: it leaves the scene now and
        // is deleted once its handler has returned.
        removeRecordItems(*it);
        // The new record starts from the geometry alone. Old readings and the cached pixel set are
        // not carried over, as they belong to the previous outline; the next measurement finds
        // them again. The record keeps its place in the list and its id.
        MeasureItemInfo fresh = geometry;
        fresh.pItem = createItem(fresh);
        *it = fresh;
        m_pScene->addItem(fresh.pItem);
    }
    mutex.unlock();
    emit signal_setTempValueByPhoto();
}

// Like the slots after it, receives the edited geometry from an item's signal and packs it into a
// record for resetItem. The id selects the shape to replace within its kind.
void QCameraGraphicsView::slot_resetPointItem(QPointF pos, int nIndex) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Point;
    info.pointStart = pos;
    resetItem(info);
}

void QCameraGraphicsView::slot_resetLineItem(QPointF startPoint, QPointF endPoint, int nIndex) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Line;
    info.pointStart = startPoint;
    info.pointEnd = endPoint;
    resetItem(info);
}

void QCameraGraphicsView::slot_resetRectItem(QRectF rectF, int nIndex) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Rectangle;
    info.rectF = rectF;
    resetItem(info);
}

void QCameraGraphicsView::slot_resetEllipseItem(QPointF posCenter, int nRadius, int nIndex) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Circle;
    info.pointStart = posCenter;
    info.nRadius = nRadius;
    resetItem(info);
}

void QCameraGraphicsView::slot_resetPolygonItem(QPolygonF vPoint, int nIndex) {
    MeasureItemInfo info;
    info.nIndex = nIndex;
    info.eHVItemShapeType = Shape_Polygon;
    info.vPoint = vPoint;
    resetItem(info);
}

// ---- JSON --------------------------------------------------------------------------------------

QJsonArray QCameraGraphicsView::getItemsJson() {
    QJsonArray array;
    // Walks the scene from the topmost item down, so the array follows the stacking order and not
    // the ids. Labels and loose polygon edges are left out by shapeItem.
    for (QGraphicsItem* pItem : m_pScene->items(Qt::DescendingOrder)) {
        if (QHVGraphicsItemBase* pShape = shapeItem(pItem)) {
            array.append(pShape->toJson());
        }
    }
    return array;
}

void QCameraGraphicsView::setItemsByJson(QString sJson) {
    const QRectF rect = m_pScene->sceneRect();
    const QVector<MeasureItemJsonShape> shapes = parseMeasureItemJson(sJson.toUtf8(), rect.size());
    int nExisting[5];
    for (HVItemShapeType eType : kAllKinds) {
        // The kind's enum value serves as the array index, so the five values must lie between 0
        // and 4. The counts are taken once, before the loop adds anything: with two lines present,
        // lines numbered 1 and 2 in the JSON get 3 and 4, and the 4 makes addItem drop the oldest.
        nExisting[eType] = getItemInfos(eType).size();
    }
    for (const MeasureItemJsonShape& shape : shapes) {
        MeasureItemInfo info;
        info.eHVItemShapeType = shape.eHVItemShapeType;
        // Ids follow the shapes already shown; past three the oldest gives way.
        info.nIndex = std::min(nExisting[shape.eHVItemShapeType], kMaxItemsPerKind) + shape.nIndex;
        // Copied whatever the kind is; createItem reads only the fields that belong to it.
        info.pointStart = shape.pointStart;
        info.pointEnd = shape.pointEnd;
        info.rectF = shape.rectF;
        info.nRadius = shape.nRadius;
        info.vPoint = shape.vPoint;
        if (info.nIndex > kMaxItemsPerKind + 1) {
            info.nIndex = kMaxItemsPerKind + 1;
        }
        addItem(info, true);
    }
}
