/*
 * Builds a tile from labels at fixed positions and fills it for one picture or video. The
 * constructor makes the widgets once; setFileItem then stores the file's data, gets the thumbnail
 * through DocumentMedia within the same call and ends by handing the name to setFileName. A
 * video's unscaled first frame stays in m_imageVideoFrame, so getVideoFrameImage answers without
 * decoding again.
 */
#include "QFileItemWidget.h"

#include <QLabel>
#include <QPixmap>

#include "DocumentMedia.h"
#include "DocumentNameLayout.h"
#include "PlainToolTip.h"

QFileItemWidget::QFileItemWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QFileItemWidget"));
    resize(268, 268);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pWidgetFileItem = new QWidget(this);
    m_pWidgetFileItem->setObjectName(QStringLiteral("widgetFileItem"));
    m_pWidgetFileItem->setGeometry(50, 10, 169, 250);
    m_pWidgetFileItem->setFixedSize(169, 250);

    m_pLabelFileItemToPhoto = new QLabel(m_pWidgetFileItem);
    m_pLabelFileItemToPhoto->setObjectName(QStringLiteral("labelFileItemToPhoto"));
    m_pLabelFileItemToPhoto->setGeometry(0, 0, 169, 225);
    m_pLabelFileItemToPhoto->setStyleSheet(QStringLiteral("background-color:#373737;"));

    m_pLabelFileItemToVideoIcon = new QLabel(m_pWidgetFileItem);
    m_pLabelFileItemToVideoIcon->setObjectName(QStringLiteral("labelFileItemToVideoIcon"));
    // Centres the 40 px mark on the 169 x 225 photo: (169 - 40) / 2 gives 64 and (225 - 40) / 2
    // gives 92.
    m_pLabelFileItemToVideoIcon->setGeometry(64, 92, 40, 40);
    m_pLabelFileItemToVideoIcon->setScaledContents(true);
    m_pLabelFileItemToVideoIcon->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/video.png")));

    m_pLabelFileItemToText = new QLabel(m_pWidgetFileItem);
    m_pLabelFileItemToText->setObjectName(QStringLiteral("labelFileItemToText"));
    m_pLabelFileItemToText->setGeometry(1, 226, 168, 20);
    m_pLabelFileItemToText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabelFileItemToText->setTextFormat(Qt::PlainText);  // a file name, never markup
    m_pLabelFileItemToText->setStyleSheet(QStringLiteral(
        "QLabel{font-family:\"MiSans\";font-size:14px;font-weight:500;color:#FFFFFF;}"
        "QToolTip{background-color:#262626;color:#FFFFFF;}"));

    // Comes last because it hides the video mark, which must exist by then.
    initWidget();
}

void QFileItemWidget::initWidget() {
    setWindowFlags(Qt::FramelessWindowHint);
    m_pLabelFileItemToVideoIcon->hide();
}

void QFileItemWidget::setFileItem(int nIndex, QString sFileName, QString sFilePath, bool bIsVideo) {
    m_nIndex = nIndex;
    m_sFileName = sFileName;
    m_sFilePath = sFilePath;
    m_bIsVideo = bIsVideo;

    const QSize labelSize = m_pLabelFileItemToPhoto->size();
    QImage thumbnail;
    // Dropped before the branch, so a tile refilled with a picture doesn't keep the previous
    // video's frame.
    m_imageVideoFrame = QImage();
    if (bIsVideo) {
        m_pLabelFileItemToVideoIcon->show();
        if (DocumentMedia::getVideoFirstFrame(sFilePath, m_imageVideoFrame)) {
            // Fits the frame inside the label without cropping: 1920 x 1080 becomes 169 x 95, and
            // the label's grey background fills the rest.
            thumbnail =
                m_imageVideoFrame.scaled(labelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        m_pLabelFileItemToVideoIcon->hide();
        thumbnail = DocumentMedia::loadPictureThumbnail(sFilePath, labelSize);
    }
    if (thumbnail.isNull()) {
        // Without this a failed load would leave the previous file's picture showing.
        m_pLabelFileItemToPhoto->clear();
    } else {
        m_pLabelFileItemToPhoto->setPixmap(QPixmap::fromImage(thumbnail));
    }
    m_pLabelFileItemToPhoto->setAlignment(Qt::AlignCenter);
    setFileName(sFileName);
}

QImage QFileItemWidget::getVideoFrameImage() const {
    return m_imageVideoFrame;
}

void QFileItemWidget::setFileName(const QString& sFileName) {
    // An empty name leaves the former text and tooltip in place.
    if (sFileName.isEmpty()) {
        return;
    }
    m_pLabelFileItemToText->setToolTip(plainToolTip(sFileName));
    m_pLabelFileItemToText->setFixedSize(168, 20);
    // Applies the style sheet's font first; otherwise the metrics below could measure with the
    // default font and cut the name at the wrong place.
    m_pLabelFileItemToText->ensurePolished();
    m_pLabelFileItemToText->setText(DocumentNameLayout::elideFileName(
        m_pLabelFileItemToText->fontMetrics(), m_pLabelFileItemToText->width(), sFileName));
}
