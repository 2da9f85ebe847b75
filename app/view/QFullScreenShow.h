// The full-screen view of a cell's picture. It copies nothing: its own graphics view displays the
// cell view's very scene at the cell's magnification, so a live picture, shapes and labels keep
// updating while it is open. It only looks at the scene: closing or deleting it leaves the scene
// and its items to the cell.
#pragma once

#include <QDialog>
#include <QString>

class QCameraGraphicsView;
class QGraphicsScene;
class QLabel;
class QPushButton;
class QWidget;

class QFullScreenShow : public QDialog {
    Q_OBJECT

public:
    // Frameless and full screen as soon as it is shown (the pages run it with exec()).
    explicit QFullScreenShow(QWidget* parent = nullptr);
    ~QFullScreenShow() override;

    void setFullScreenTitle(QString sTitle);
    void setGraphicsScene(QGraphicsScene* pScene);
    // The cell view's size and zoom step (5 is unzoomed), so the picture shows as in the cell.
    void setGraphicsViewSize(int nWidth, int nHeight, int nZoomStep);

    QCameraGraphicsView* getGraphicsView() const { return gvFullScreen; }

public slots:
    void on_btnCloseFullScreen_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();

    QWidget* widgetFullScreenTitle = nullptr;
    QLabel* labelFullScreenTitle = nullptr;
    QPushButton* btnCloseFullScreen = nullptr;
    QWidget* widgetFullScreenView = nullptr;
    QCameraGraphicsView* gvFullScreen = nullptr;
};
