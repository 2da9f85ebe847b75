// A translucent black layer laid over the application window while a modal box is open. It is
// drawn inside the application window (a child over all of its contents), never as a window of its
// own, so it dims the same with or without a compositing manager. Callers show it before exec()
// of their box and delete (or hide) it afterwards; while shown it covers the outermost window of
// the widget it was made for and follows that window's size.
#pragma once

#include <QDialog>
#include <QPointer>

class MaskLayerDialog : public QDialog {
    Q_OBJECT

public:
    // Alpha of the black layer (of 255).
    static constexpr int kMaskAlpha = 110;

    explicit MaskLayerDialog(QWidget* parent = nullptr);

    void setVisible(bool bVisible) override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QPointer<QWidget> m_pOwner;  // the widget the layer was made for
    QPointer<QWidget> m_pHost;   // the window it covers while shown
};
