// A translucent black layer laid over the application window while a modal box is open. Callers
// size, place and show it before exec() of their box and delete it afterwards.
#pragma once

#include <QDialog>

class MaskLayerDialog : public QDialog {
    Q_OBJECT

public:
    // Alpha of the black layer (of 255).
    static constexpr int kMaskAlpha = 110;

    explicit MaskLayerDialog(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
