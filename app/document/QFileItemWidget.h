// A 268 x 268 tile of the offline analysis page's photo and video lists: the thumbnail (a picture
// fitted into it, or a video's first frame), a video mark and the name on one line.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

class QFileItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QFileItemWidget(QWidget* parent = nullptr);

    // Stores the four values, then shows the thumbnail and the name.
    void setFileItem(int nIndex, QString sFileName, QString sFilePath, bool bIsVideo);
    // The first frame of the video at its own size (null for a picture or an undecodable video).
    QImage getVideoFrameImage() const;

    int itemIndex() const { return m_nIndex; }
    QString fileName() const { return m_sFileName; }
    QString filePath() const { return m_sFilePath; }
    bool isVideo() const { return m_bIsVideo; }

private:
    void initWidget();
    void setFileName(const QString& sFileName);

    QWidget* m_pWidgetFileItem = nullptr;
    QLabel* m_pLabelFileItemToPhoto = nullptr;
    QLabel* m_pLabelFileItemToVideoIcon = nullptr;
    QLabel* m_pLabelFileItemToText = nullptr;

    int m_nIndex = 0;
    QString m_sFileName;
    QString m_sFilePath;
    bool m_bIsVideo = false;
    QImage m_imageVideoFrame;
};
