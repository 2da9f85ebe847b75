// The program's only top-level window. It has no system frame: it draws its own title bar (logo,
// the current page's tool bar, minimise, maximise and close), moves when dragged by a spot no
// child takes, resizes at its edges and hosts MainWindow below the title bar. Each tool bar keeps
// its current drawing tool as the one disabled (blue) button while the bar is enabled.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class MainWindow;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class AppWidget : public QWidget {
    Q_OBJECT

public:
    // Pointer regions of the edge test: 0 inside, 1 left, 2 right, 3 top, 4 bottom, 5 top-left,
    // 6 top-right, 7 bottom-left, 8 bottom-right.
    static int edgeRegion(const QPoint& pos, int nWidth, int nHeight);
    // The geometry of a window of `size` centred on `available`, its top-left kept inside it.
    static QRect centredGeometry(const QRect& available, const QSize& size);
    // A window of `size` made no larger than `available` (nor smaller than `minimumSize`), centred.
    static QRect fittedGeometry(const QRect& available, const QSize& size,
                                const QSize& minimumSize);
    // `geometry` made no larger than `available` (nor smaller than `minimumSize`) and moved as
    // little as needed to lie within it.
    static QRect keptInside(const QRect& available, const QRect& geometry,
                            const QSize& minimumSize);

    explicit AppWidget(QWidget* parent = nullptr);
    ~AppWidget() override;

    MainWindow* mainWindow() const { return m_pMainWindow; }
    bool isMaximizedByApp() const { return m_bIsMax; }
    bool isOnlineToolBarEnabled() const { return m_bOnlineTitleEnabled; }
    bool isOfflineToolBarEnabled() const { return m_bOfflineTitleEnabled; }
    // Puts back a geometry stored earlier, fitted into the available area of the screen that holds
    // its title bar; one whose title bar meets no screen is centred on the window's screen.
    void restoreGeometryChecked(const QRect& geometry);

signals:
    void signal_moveApp(QPoint point);
    void signal_btnOnlineMove();
    void signal_btnOnlineTrack();
    void signal_btnOnlinePoint();
    void signal_btnOnlineLine();
    void signal_btnOnlineRectangle();
    void signal_btnOnlineCircle();
    void signal_btnOnlinePolygon();
    void signal_btnOnlineEnlarge();
    void signal_btnOnlineZoomout();
    void signal_btnOnlineContrast(bool bIsOpen);
    void signal_btnOfflineMove();
    void signal_btnOfflineTrack();
    void signal_btnOfflinePoint();
    void signal_btnOfflineLine();
    void signal_btnOfflineRectangle();
    void signal_btnOfflineCircle();
    void signal_btnOfflinePolygon();
    void signal_btnOfflineEnlarge();
    void signal_btnOfflineZoomout();
    void signal_btnOfflineSave();
    void signal_btnOfflineSaveAs();
    void signal_btnOfflineExportCVS();
    void signal_btnOfflineContrast(bool bIsOpen);
    void signal_setWindowStatus(bool bIsMin);

public slots:
    void on_btnAppMin_clicked();
    void on_btnAppMax_clicked();
    void on_btnAppClose_clicked();
    void slot_showToolBar(int nIndex);
    void on_btnOnlineMove_clicked();
    void on_btnOnlineTrack_clicked();
    void on_btnOnlinePoint_clicked();
    void on_btnOnlineLine_clicked();
    void on_btnOnlineRectangle_clicked();
    void on_btnOnlineCircle_clicked();
    void on_btnOnlinePolygon_clicked();
    void slot_setOnlineMove();
    void on_btnOnlineEnlarge_clicked();
    void on_btnOnlineZoomout_clicked();
    void slot_closeVideoView();
    void on_btnOfflineMove_clicked();
    void on_btnOfflineTrack_clicked();
    void on_btnOfflinePoint_clicked();
    void on_btnOfflineLine_clicked();
    void on_btnOfflineRectangle_clicked();
    void on_btnOfflineCircle_clicked();
    void on_btnOfflinePolygon_clicked();
    void slot_setOfflineMove();
    void slot_closeVideoViewByOffline();
    void on_btnOfflineEnlarge_clicked();
    void on_btnOfflineZoomout_clicked();
    void on_btnOfflineSave_clicked();
    void on_btnOfflineSaveAs_clicked();
    void slot_setOnlineTitleStatus(bool bIsEnable);
    void slot_setOfflineTitleStatus(bool bIsEnable, bool bIsVideo);
    // Save and Save as for the photo shown: each off, saying why, where its text is not empty.
    void slot_setOfflineSaveStatus(QString sSaveBlock, QString sSaveAsBlock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ToolBar;

    void setupUi();
    void retranslateUi();
    void setLabelButtonCaptions();
    void connectPages();
    void selectTool(ToolBar& bar, int nTool);
    void setButtonLook(QPushButton* pButton, const QString& sIcon, bool bEnabled, bool bBarEnabled);
    void setOfflineSaveLook();
    bool handleLabelButton(QObject* watched, QEvent* event);
    void showToolTip(QObject* watched);
    void resizeStep(const QPoint& globalPos);

    QPushButton* makeToolButton(QWidget* parent, const QString& sName);
    QWidget* makeLabelButton(QWidget* parent, const QString& sName, const QString& sIconName,
                             const QString& sTextName, const QString& sIcon, QLabel** ppIcon,
                             QLabel** ppText);
    QLabel* makeDivider(QWidget* parent, const QString& sName);

public:
    // Widgets of the form, by their object names (tests reach them through findChild as well).
    QWidget* widgetApp = nullptr;
    QWidget* widgetTitle = nullptr;
    QLabel* labelLogo = nullptr;
    QStackedWidget* stackedWidgetToolBar = nullptr;
    QWidget* widgetMainWindow = nullptr;
    QPushButton* btnAppMin = nullptr;
    QPushButton* btnAppMax = nullptr;
    QPushButton* btnAppClose = nullptr;

private:
    struct ToolBar {
        QPushButton* tools[7] = {};  // move, track, point, line, rectangle, circle, polygon
        int nCurrentTool = 0;
        bool bContrastOpen = false;
    };
    ToolBar m_online;
    ToolBar m_offline;
    QPushButton* m_pBtnOnlineEnlarge = nullptr;
    QPushButton* m_pBtnOnlineZoomout = nullptr;
    QPushButton* m_pBtnOfflineEnlarge = nullptr;
    QPushButton* m_pBtnOfflineZoomout = nullptr;
    QPushButton* m_pBtnOfflineTurn = nullptr;
    QPushButton* m_pBtnOfflineFlipHorizontal = nullptr;
    QPushButton* m_pBtnOfflineFlipVertically = nullptr;
    QPushButton* m_pBtnOfflineSave = nullptr;
    QPushButton* m_pBtnOfflineSaveAs = nullptr;
    QLabel* m_pLabelOnlineContrast = nullptr;
    QLabel* m_pLabelOnlineContrastText = nullptr;
    QLabel* m_pLabelOfflineContrast = nullptr;
    QLabel* m_pLabelOfflineContrastText = nullptr;
    QLabel* m_pLabelOfflineExportCVS = nullptr;
    QLabel* m_pLabelOfflineExportCVSText = nullptr;
    QList<QPushButton*> m_listToolButtons;

    QVBoxLayout* m_pLayoutMainWindow = nullptr;
    MainWindow* m_pMainWindow = nullptr;
    bool m_bIsMax = false;
    QRect m_rectNormal;
    int m_nRegion = 0;
    bool m_bOnlineTitleEnabled = false;
    bool m_bOfflineTitleEnabled = false;
    bool m_bOfflinePhotoTools = false;  // the tool bar serves a photo
    QString m_sOfflineSaveBlock;
    QString m_sOfflineSaveAsBlock;
    bool m_bUpdateChecked = false;
    bool m_bMoving = false;
    bool m_bResizing = false;
    QPoint m_dragOffset;
};
