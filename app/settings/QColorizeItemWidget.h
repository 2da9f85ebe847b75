// One row of the palette chooser: the palette's name with a tick on the current one.
#pragma once

#include "TickRowWidget.h"

class QColorizeItemWidget : public TickRowWidget {
    Q_OBJECT

public:
    explicit QColorizeItemWidget(QWidget* parent = nullptr)
        : TickRowWidget({328, "widgetColorizeItem", "labelColorizeItemTick", QPoint(8, 10),
                         "labelColorizeItemType", QRect(36, 8, 281, 24)},
                        parent) {
        setObjectName(QStringLiteral("QColorizeItemWidget"));
        setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
};
