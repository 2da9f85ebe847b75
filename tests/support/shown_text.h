// What a reader sees of a text given to a label or a tool tip. A label in its default format (and
// the label a tool tip is shown in) lays a text out as markup when it looks like markup: a file
// named "<b>roof</b>.png" would read "roof.png" in bold. Tests that show names read them back
// through here, and check that a label paints its text as written.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QTextDocument>

// The text a reader sees of `sText` shown in `eFormat` (a tool tip's format is Qt::AutoText).
inline QString shownText(const QString& sText, Qt::TextFormat eFormat = Qt::AutoText) {
    const bool bMarkup =
        eFormat == Qt::RichText || (eFormat == Qt::AutoText && Qt::mightBeRichText(sText));
    if (!bMarkup) {
        return sText;
    }
    QTextDocument document;
    document.setHtml(sText);
    return document.toPlainText();
}

inline QImage paintedImage(QWidget* pWidget) {
    QImage image(pWidget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 30, 30));
    pWidget->render(&image, QPoint(), QRegion(),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// Succeeds when `pLabel` holds a text, has a size and paints exactly what it paints when its text
// is taken as plain text.
inline testing::AssertionResult paintsAsPlainText(QLabel* pLabel) {
    if (pLabel->text().isEmpty() || pLabel->width() <= 0 || pLabel->height() <= 0) {
        return testing::AssertionFailure()
               << pLabel->objectName().toStdString() << " shows nothing to compare";
    }
    paintedImage(pLabel);  // polished, and the glyphs it draws are cached as for the next two
    const QImage shown = paintedImage(pLabel);
    const Qt::TextFormat eFormat = pLabel->textFormat();
    pLabel->setTextFormat(Qt::PlainText);
    const QImage plain = paintedImage(pLabel);
    pLabel->setTextFormat(eFormat);
    if (shown != plain) {
        return testing::AssertionFailure()
               << pLabel->objectName().toStdString() << " paints \"" << pLabel->text().toStdString()
               << "\" otherwise than as plain text";
    }
    return testing::AssertionSuccess();
}
