#include "PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString& sText) {
    if (!Qt::mightBeRichText(sText)) {
        return sText;
    }
    // Escaped, on one line unless the text has line breaks, as a plain tool tip is laid out.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(sText.toHtmlEscaped());
}
