/*
 * Shows one library file as a fixed-size tile: a picture, a selection mark, a video mark and a
 * name on up to two lines. The caller fills a tile in steps: setDocumentImage records the path and
 * empties the picture, makeThumbnail turns the file into a QImage without touching a widget, and
 * setThumbnail puts that image on the tile. Names are split by DocumentNameLayout against the
 * labels' current widths and fonts, so both must be settled before measuring. Mouse events and
 * setSelectedStatus change the same selection flag and report it with the tile's index. Painting
 * goes through a label class that keeps its text layout between paints.
 */
#include "QDocumentItemWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSpacerItem>
#include <QStaticText>
#include <QStyle>
#include <QtMath>

#include "DocumentMedia.h"
#include "DocumentNameLayout.h"
#include "PlainToolTip.h"

namespace {

// Fonts and colours of a tile on its own; inside the library page the page's style-sheet rules
// give the same ones.
QFont nameFont() {
    QFont font(QStringLiteral("MiSans"));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

// Starts from the widget's own palette, so the roles not set here keep their colours.
void setColors(QWidget* pWidget, const QColor& text, const QColor& background) {
    QPalette palette = pWidget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);  // the role of labels inside an item view
    palette.setColor(QPalette::Window, background);
    pWidget->setPalette(palette);
}
const char* const kSelectedPicture = ":/icon/image/icon/selected.png";
const char* const kUnselectedPicture = ":/icon/image/icon/unselected.png";

// A tile's picture by its resource path, read once. QPixmap(path) looks the file up and converts
// its time to make the key of its own cache, a cost paid by every tile shown while scrolling.
QPixmap tilePicture(const char* pPath) {
    // The resource path itself is the key, shared by every tile in the process. QPixmapCache may
    // drop an entry when it is full; the next call then loads the picture again. Like QPixmap, it
    // belongs to the GUI thread.
    const QString sKey = QLatin1String(pPath);
    QPixmap pixmap;
    if (!QPixmapCache::find(sKey, &pixmap)) {
        pixmap.load(sKey);
        QPixmapCache::insert(sKey, pixmap);
    }
    return pixmap;
}

// A label of a tile, showing a picture or a line of plain text (a file name is never taken for
// markup). A tile is painted whenever scrolling uncovers it, and a plain label asks the style (the
// page's style sheet) to draw a frame it does not have and lays its text out again at every paint;
// this one paints as a plain label does, its text laid out once.
class TileLabel : public QLabel {
public:
    explicit TileLabel(QWidget* pParent) : QLabel(pParent) { setTextFormat(Qt::PlainText); }

protected:
    // The base class is not called, so everything the label shows is drawn here. A picture wins
    // over text, and a label with neither paints nothing beyond its background.
    void paintEvent(QPaintEvent* /*pEvent*/) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QPixmap picture = pixmap(Qt::ReturnByValue);
        if (!picture.isNull()) {
            if (hasScaledContents()) {
                painter.drawPixmap(area, picture);
            } else {
                // The size is in device-independent pixels: a 48x48 picture with ratio 2 takes
                // 24x24 of the label. Without this division it would be aligned as if twice as
                // large.
                const QSize size = picture.size() / picture.devicePixelRatio();
                painter.drawPixmap(
                    QStyle::alignedRect(layoutDirection(), alignment(), size, area).topLeft(),
                    picture);
            }
            return;
        }
        const QString sText = text();
        if (sText.isEmpty()) {
            return;
        }
        // The layout depends on both text and font, so a change of either rebuilds it. The font
        // can change without a new text, for instance when a style sheet is applied.
        if (m_staticText.text() != sText || m_staticFont != font()) {
            m_staticText.setText(sText);
            m_staticText.setTextFormat(textFormat());
            m_staticFont = font();
            m_staticText.prepare(QTransform(), m_staticFont);
            // The width is rounded up, 57.3 becoming 58, so the aligned box is never narrower than
            // the text.
            m_lineSize =
                QSize(qCeil(m_staticText.size().width()), QFontMetrics(m_staticFont).height());
        }
        const QRect line = QStyle::alignedRect(layoutDirection(), alignment(), m_lineSize, area);
        // The painter gets the very font the text was prepared with; another one would force a new
        // layout at drawing.
        painter.setFont(m_staticFont);
        painter.setPen(palette().color(foregroundRole()));
        // drawStaticText takes the top left corner of the text, not its baseline as drawText does
        // with a point.
        painter.drawStaticText(line.topLeft(), m_staticText);
    }

private:
    QStaticText m_staticText;
    QFont m_staticFont;
    QSize m_lineSize;
};

}  // namespace

// Siblings made later are stacked above earlier ones, so the picture label comes first and the
// selection and video marks are drawn over it.
QDocumentItemWidget::QDocumentItemWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QDocumentItemWidget"));
    setFixedSize(kTileWidth, kTileHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pLabelDocumentImage = new TileLabel(this);
    m_pLabelDocumentImage->setObjectName(QStringLiteral("labelDocumentImage"));
    m_pLabelDocumentImage->setGeometry(0, 0, kImageWidth, kImageHeight);
    setColors(m_pLabelDocumentImage, Qt::white, QColor(0x37, 0x37, 0x37));
    // The tile itself is translucent, so this fill gives the grey seen around a picture smaller
    // than the label, or alone while there is none.
    m_pLabelDocumentImage->setAutoFillBackground(true);
    m_pLabelDocumentImage->setAlignment(Qt::AlignCenter);

    m_pLabelDocumentIsSelected = new TileLabel(this);
    m_pLabelDocumentIsSelected->setObjectName(QStringLiteral("labelDocumentIsSelected"));
    m_pLabelDocumentIsSelected->setGeometry(8, 8, 24, 24);
    m_pLabelDocumentIsSelected->setScaledContents(true);
    setSelectorPicture(false);

    m_pWidgetDocumentName = new QWidget(this);
    m_pWidgetDocumentName->setObjectName(QStringLiteral("widgetDocumentName"));
    // The name row spans y 214 to 234, where the second line's label begins.
    m_pWidgetDocumentName->setGeometry(0, 214, 160, 20);
    m_pWidgetDocumentName->setFixedSize(160, 20);
    auto* pNameLayout = new QHBoxLayout(m_pWidgetDocumentName);
    pNameLayout->setSpacing(0);
    pNameLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabelTempIcon = new TileLabel(m_pWidgetDocumentName);
    m_pLabelTempIcon->setObjectName(QStringLiteral("labelTempIcon"));
    m_pLabelTempIcon->setFixedSize(20, 20);
    m_pLabelTempIcon->setScaledContents(true);
    m_pLabelTempIcon->setPixmap(tilePicture(":/icon/image/icon/frame.png"));
    pNameLayout->addWidget(m_pLabelTempIcon);
    m_pLabelDocumentName1Part = new TileLabel(m_pWidgetDocumentName);
    m_pLabelDocumentName1Part->setObjectName(QStringLiteral("labelDocumentName1Part"));
    m_pLabelDocumentName1Part->setFixedSize(160, 18);
    m_pLabelDocumentName1Part->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabelDocumentName1Part->setFont(nameFont());
    setColors(m_pLabelDocumentName1Part, Qt::white, Qt::transparent);
    pNameLayout->addWidget(m_pLabelDocumentName1Part);
    // Takes the spare width, so the name stays at the left when its label is narrower than the
    // row.
    pNameLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pLabelDocumentName2Part = new TileLabel(this);
    m_pLabelDocumentName2Part->setObjectName(QStringLiteral("labelDocumentName2Part"));
    m_pLabelDocumentName2Part->setGeometry(0, 234, 160, 18);
    m_pLabelDocumentName2Part->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabelDocumentName2Part->setFont(nameFont());
    setColors(m_pLabelDocumentName2Part, Qt::white, Qt::transparent);

    m_pLabelDocumentVideo = new TileLabel(this);
    m_pLabelDocumentVideo->setObjectName(QStringLiteral("labelDocumentVideo"));
    m_pLabelDocumentVideo->setGeometry(60, 84, 40, 40);
    m_pLabelDocumentVideo->setScaledContents(true);
    m_pLabelDocumentVideo->setPixmap(tilePicture(":/icon/image/icon/video.png"));

    initWidget();
}

// Must run after all children exist: findChildren goes through them recursively, including the
// labels inside the name row.
void QDocumentItemWidget::initWidget() {
    for (QWidget* pChild : findChildren<QWidget*>()) {
        pChild->setAttribute(Qt::WA_MouseTracking);
    }
    setWindowFlags(Qt::FramelessWindowHint);
    // The tile filters its own events. Plain labels ignore mouse presses, which then pass up to
    // the tile, so a click on the picture or the name reaches the filter too.
    installEventFilter(this);
    m_pLabelDocumentIsSelected->hide();
    m_pLabelDocumentVideo->hide();
}

void QDocumentItemWidget::setSelectorPicture(bool bIsSelected) {
    const int nPicture = bIsSelected ? 1 : 0;
    if (nPicture == m_nSelectorPicture) {
        return;  // a reused tile mostly shows the same one
    }
    m_nSelectorPicture = nPicture;
    m_pLabelDocumentIsSelected->setPixmap(
        tilePicture(bIsSelected ? kSelectedPicture : kUnselectedPicture));
}

// Reads nothing from disk. Clearing the picture keeps a reused tile from showing the previous file
// until the new thumbnail arrives.
void QDocumentItemWidget::setDocumentImage(QString sFilePath, bool bIsVideo) {
    m_sFilePath = sFilePath;
    m_pLabelDocumentVideo->setVisible(bIsVideo);
    clearThumbnail();
}

// A null image, which is what makeThumbnail returns on failure, leaves the tile empty and marked
// as having no thumbnail.
void QDocumentItemWidget::setThumbnail(const QImage& image) {
    if (image.isNull()) {
        clearThumbnail();
        return;
    }
    m_pLabelDocumentImage->setPixmap(QPixmap::fromImage(image));
    m_pLabelDocumentImage->setAlignment(Qt::AlignCenter);
    m_bHasThumbnail = true;
}

void QDocumentItemWidget::clearThumbnail() {
    m_pLabelDocumentImage->clear();
    m_bHasThumbnail = false;
}

// Returns a QImage because a QPixmap belongs to the GUI thread. A picture is fitted whole inside
// the label, while a video frame covers it and loses what sticks out. The cancel flag is passed on
// for videos only; a picture read runs to its end.
QImage QDocumentItemWidget::makeThumbnail(const QString& sFilePath, bool bIsVideo,
                                          const std::atomic<bool>* pCancel) {
    const QSize labelSize(kImageWidth, kImageHeight);
    if (!bIsVideo) {
        return DocumentMedia::loadPictureThumbnail(sFilePath, labelSize);
    }
    QImage frame;
    if (!DocumentMedia::getVideoFirstFrame(sFilePath, frame, labelSize, pCancel)) {
        return QImage();
    }
    return DocumentMedia::coverImage(frame, labelSize);
}

// Either line may hold a cut name, so both tooltips carry the full one.
void QDocumentItemWidget::showNameLines(const QString& sLine1, const QString& sLine2,
                                        const QString& sFileName) {
    m_pLabelDocumentName1Part->setText(sLine1);
    m_pLabelDocumentName2Part->setText(sLine2);
    m_pLabelDocumentName1Part->setToolTip(plainToolTip(sFileName));
    m_pLabelDocumentName2Part->setToolTip(plainToolTip(sFileName));
}

// The label's width and font are inputs of the split, so it is resized and polished first. With
// the icon, 20 + 140 px fill the 160 px row. A 20-character name with an advance of 125 px needs
// 125 + 20 + 10 = 155 px: it stays on one line at 160 px but is split at 140.
void QDocumentItemWidget::setDocumentName(QString sFileName, bool bIsHaveTempData) {
    m_pLabelTempIcon->setVisible(bIsHaveTempData);
    m_pLabelDocumentName1Part->setFixedSize(bIsHaveTempData ? 140 : 160, 18);
    m_pLabelDocumentName1Part->ensurePolished();
    const DocumentNameLayout::TwoLines lines = DocumentNameLayout::splitNewName(
        m_pLabelDocumentName1Part->fontMetrics(), m_pLabelDocumentName1Part->width(),
        m_pLabelDocumentName2Part->width(), sFileName);
    showNameLines(lines.sLine1, lines.sLine2, sFileName);
}

void QDocumentItemWidget::resetDocumentName(QString sFileName) {
    m_pLabelDocumentName1Part->clear();
    m_pLabelDocumentName2Part->clear();
    m_pLabelDocumentName1Part->ensurePolished();
    const DocumentNameLayout::TwoLines lines = DocumentNameLayout::splitRenamedName(
        m_pLabelDocumentName1Part->fontMetrics(), m_pLabelDocumentName1Part->width(),
        m_pLabelDocumentName2Part->width(), sFileName);
    // Resized only after the split, which measured against the old width. A whole name 100 px wide
    // gives a 100 px label; one of 130 px gives 140, which still leaves room for the 20 px icon.
    m_pLabelDocumentName1Part->setFixedSize(lines.nLine1Width, 18);
    showNameLines(lines.sLine1, lines.sLine2, sFileName);
}

void QDocumentItemWidget::setItemIndex(int nIndex) {
    m_nIndex = nIndex;
}

// Emits on every call, even when the state stays the same, so a directly connected slot must not
// call it back unconditionally.
void QDocumentItemWidget::setSelectedStatus(bool bIsSelected) {
    m_bIsSelected = bIsSelected;
    setSelectorPicture(bIsSelected);
    emit singal_documentItemSelected(m_nIndex, bIsSelected);
    m_pLabelDocumentIsSelected->setVisible(bIsSelected);
}

bool QDocumentItemWidget::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == this) {
        if (pEvent->type() == QEvent::MouseButtonPress) {
            m_bIsSelected = !m_bIsSelected;
            setSelectorPicture(m_bIsSelected);
            m_pLabelDocumentIsSelected->show();
            emit singal_documentItemSelected(m_nIndex, m_bIsSelected);
        } else if (pEvent->type() == QEvent::MouseButtonDblClick) {
            // A double click follows an ordinary press that already toggled the flag. Setting it
            // instead of toggling leaves the tile selected whichever state it began in.
            m_bIsSelected = true;
            setSelectorPicture(true);
            m_pLabelDocumentIsSelected->show();
            emit singal_documentItemDoubleClicked(m_nIndex);
        }
    }
    // The base filter returns false, so the tile still handles the event itself.
    return QWidget::eventFilter(pWatched, pEvent);
}

void QDocumentItemWidget::enterEvent(QEvent* pEvent) {
    m_pLabelDocumentIsSelected->show();
    QWidget::enterEvent(pEvent);
}

// Moving onto a child label does not count as leaving the tile, so the mark does not flicker; once
// the mouse is gone it stays only on a selected tile.
void QDocumentItemWidget::leaveEvent(QEvent* pEvent) {
    if (!m_bIsSelected) {
        m_pLabelDocumentIsSelected->hide();
    }
    QWidget::leaveEvent(pEvent);
}
