// One choice row of the language and temperature-unit lists: a tick on the current choice and its
// text.
#pragma once

#include "TickRowWidget.h"

class QSettingGeneralItemWidget : public TickRowWidget {
    Q_OBJECT

public:
    explicit QSettingGeneralItemWidget(QWidget* parent = nullptr)
        : TickRowWidget({184, "widgetSettingItem", "labelSettingItemIcon", QPoint(10, 10),
                         "labelSettingItemType", QRect(40, 8, 131, 24)},
                        parent) {
        setObjectName(QStringLiteral("QSettingGeneralItemWidget"));
    }
};
