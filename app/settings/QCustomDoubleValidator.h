// Validator of the emissivity and distance entries: plain decimal text only ("-", digits, one
// "."), no leading zeros, a budget of digits after the point, and values that can no longer grow
// into the range are refused at once. Every refusal is reported with signal_cueChanged so the
// entry can show its hint.
#pragma once

#include <QDoubleValidator>

#include "PublicDefsData.h"

class QCustomDoubleValidator : public QDoubleValidator {
    Q_OBJECT

public:
    QCustomDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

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
