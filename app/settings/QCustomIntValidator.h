// Validator of the ambient-temperature entry: plain integer text only ("-" and digits), no
// leading zeros; texts of fewer than three characters stay open while they do not exceed the top,
// longer ones must lie in the range. Every refusal is reported with signal_cueChanged.
#pragma once

#include <QIntValidator>

#include "PublicDefsData.h"

class QCustomIntValidator : public QIntValidator {
    Q_OBJECT

public:
    QCustomIntValidator(int bottom, int top, QObject* parent = nullptr);

    void setMeasureMenuItemType(PublicDefsData::MeasureMenuItemType eType, bool bIsAllowNegative);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void signal_cueChanged(PublicDefsData::MeasureMenuItemType eType);

private:
    State refuse() const;

    bool m_bIsAllowNegative = false;
    PublicDefsData::MeasureMenuItemType m_eMeasureMenuItemType =
        static_cast<PublicDefsData::MeasureMenuItemType>(0);
};
