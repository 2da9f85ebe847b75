// One row of the temperature list: selection mark, the shape's icon and name ("P1", "L2", "R1",
// "C3", "PO1" ...) and its highest, average and lowest temperature as the view cell formats them.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "PublicDefsData.h"

class QLabel;

class QTempValueItemWidget : public QWidget {
    Q_OBJECT

public:
    // Left edges of the columns shared by the rows and the list's header: selection mark, name,
    // highest, average, lowest.
    static constexpr int kColumnX[5] = {12, 40, 118, 196, 274};

    QTempValueItemWidget(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                         QWidget* parent = nullptr);
    ~QTempValueItemWidget() override;

    // New number: name and icon follow.
    void setIndex(int nIndex);
    void setTempValue(QString sMaxTempValue, QString sMinTempValue, QString sAverageTempValue);
    void setSelected(bool bIsSelected);
    void changeSelectStatus();

    int getIndex() const { return m_nIndex; }
    PublicDefsData::HVItemShapeType getShapeType() const { return m_eHVItemShapeType; }
    QString getName() const { return m_sName; }
    bool isSelected() const { return m_bIsSelected; }
    QString getMaxTempValue() const;
    QString getAverageTempValue() const;
    QString getMinTempValue() const;

    // "P3" for point 3 and so on; empty for a type that is not a shape.
    static QString itemName(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    // The selection mark of a row or of the header's select-all.
    static QPixmap selectIcon(bool bIsSelected);
    // A centred 50 x 16 column label of a row or of the header.
    static QLabel* makeColumnLabel(QWidget* parent, const char* sName, int nX);

signals:
    void signal_setTempValueItemIsSelected(int nIndex,
                                           PublicDefsData::HVItemShapeType eHVItemShapeType,
                                           bool bIsSelected);

private:
    void setupUi();

    QWidget* widgetTempValueItem = nullptr;
    QLabel* labelTempValueItemStatus = nullptr;
    QWidget* widgetTempValueItemIndex = nullptr;
    QLabel* labelTempValueItemIndexIcon = nullptr;
    QLabel* labelTempValueItemIndex = nullptr;
    QLabel* labelMaxTempValue = nullptr;
    QLabel* labelAverageTempValue = nullptr;
    QLabel* labelMinTempValue = nullptr;

    int m_nIndex = 0;
    PublicDefsData::HVItemShapeType m_eHVItemShapeType;
    QString m_sName;
    bool m_bIsSelected = false;
};
