// A 160 x 252 tile of the document library's grid: the thumbnail, a selector in the top-left
// corner, a temperature badge for radiometric photos, a video badge and the name on two lines.
// A press toggles the selection; a double click selects and asks for the file to be analysed.
//
// The page decodes thumbnails off the GUI thread with makeThumbnail() and hands them over with
// setThumbnail(); a tile far from the view drops its thumbnail again (clearThumbnail()).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>

class QLabel;

class QDocumentItemWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileWidth = 160;
    static constexpr int kTileHeight = 252;
    static constexpr int kImageWidth = 160;  // thumbnail label
    static constexpr int kImageHeight = 212;

    explicit QDocumentItemWidget(QWidget* parent = nullptr);

    // The file the tile shows: a video shows the video badge. The thumbnail is left empty until
    // setThumbnail().
    void setDocumentImage(QString sFilePath, bool bIsVideo);
    // A thumbnail made by makeThumbnail(); a null image empties the label.
    void setThumbnail(const QImage& image);
    void clearThumbnail();
    bool hasThumbnail() const { return m_bHasThumbnail; }

    void setDocumentName(QString sFileName, bool bIsHaveTempData);
    void resetDocumentName(QString sFileName);
    void setItemIndex(int nIndex);
    int itemIndex() const { return m_nIndex; }
    void setSelectedStatus(bool bIsSelected);
    bool isSelected() const { return m_bIsSelected; }
    QString filePath() const { return m_sFilePath; }

    // The thumbnail of a picture (fitted into the label) or of a video's first frame (decoded at
    // the tile's size, then covering the label). Null when the file gives none. Any thread.
    static QImage makeThumbnail(const QString& sFilePath, bool bIsVideo,
                                const std::atomic<bool>* pCancel = nullptr);

signals:
    void singal_documentItemSelected(int nIndex, bool bIsSelected);
    void singal_documentItemDoubleClicked(int nIndex);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void enterEvent(QEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    void initWidget();
    void setSelectorPicture(bool bIsSelected);
    void showNameLines(const QString& sLine1, const QString& sLine2, const QString& sFileName);

    QLabel* m_pLabelDocumentImage = nullptr;
    QLabel* m_pLabelDocumentIsSelected = nullptr;
    QWidget* m_pWidgetDocumentName = nullptr;
    QLabel* m_pLabelTempIcon = nullptr;
    QLabel* m_pLabelDocumentName1Part = nullptr;
    QLabel* m_pLabelDocumentName2Part = nullptr;
    QLabel* m_pLabelDocumentVideo = nullptr;

    bool m_bIsSelected = false;
    int m_nIndex = 0;
    QString m_sFilePath;
    bool m_bHasThumbnail = false;
    int m_nSelectorPicture = -1;  // the selector's picture shown: 1 selected, 0 not, -1 none yet
};
