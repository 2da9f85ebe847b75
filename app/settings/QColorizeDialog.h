// The palette chooser of the live page: ten palettes, the current one ticked. A click emits the
// palette's id and then its translated name, and closes the popup; activating another window
// closes it without a choice.
#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "PublicDefsData.h"

class QListWidget;
class QListWidgetItem;

class QColorizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit QColorizeDialog(QWidget* parent = nullptr);

    // Appends the ten rows; call once after construction.
    void initColorizeList(int eCurrentType);
    // Palette id -> translated name (filled at construction).
    QMap<int, QString> getColorizeMap() const;

signals:
    void signal_setColorizeType(PublicDefsData::ColorizeType eTypeId);
    void signal_resetColorize(QString sColorizeType);

public slots:
    void on_listWidgetColorize_itemClicked(QListWidgetItem* item);

protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    QListWidget* m_pListWidgetColorize = nullptr;
    QMap<int, QString> m_mapColorizeName;
    QMap<QListWidgetItem*, int> m_mapItemToColorize;
};
