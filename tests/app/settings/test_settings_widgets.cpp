// The dimming layer's colour, the about box's texts in the current language, and the device row.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTranslator>

#include "MaskLayerDialog.h"
#include "QAppAboutDialog.h"
#include "QDeviceItemWidget.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// Installs a translation for the life of the object.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString& key) {
        EXPECT_TRUE(m_translator.load(":/translation/" + key));
        QCoreApplication::installTranslator(&m_translator);
        // Widgets learn of the change through posted events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    ~ScopedLanguage() {
        QCoreApplication::removeTranslator(&m_translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

private:
    QTranslator m_translator;
};

TEST(MaskLayerDialog, DarkensWhateverIsBehind) {
    MaskLayerDialog mask(nullptr);
    EXPECT_EQ(mask.objectName(), "MaskLayerDialog");
    EXPECT_EQ(mask.windowTitle(), "MaskLayerDialog");
    EXPECT_EQ(mask.size(), QSize(600, 400));
    EXPECT_TRUE(mask.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(mask.testAttribute(Qt::WA_TranslucentBackground));

    QImage layer(mask.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    mask.render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const QPoint& p : {QPoint(0, 0), QPoint(300, 200), QPoint(599, 399)}) {
        EXPECT_EQ(layer.pixelColor(p), QColor(0, 0, 0, 110));
    }

    // Over a bright window the layer leaves it visible but darker, whatever its colour.
    for (const QColor& behind : {QColor(Qt::white), QColor(0, 95, 252), QColor(200, 30, 30)}) {
        QImage window(mask.size(), QImage::Format_RGB32);
        window.fill(behind);
        QPainter painter(&window);
        painter.drawImage(0, 0, layer);
        painter.end();
        const QColor seen = window.pixelColor(10, 10);
        EXPECT_EQ(seen.red(), qRound(behind.red() * 145 / 255.0)) << qPrintable(behind.name());
        EXPECT_EQ(seen.blue(), qRound(behind.blue() * 145 / 255.0)) << qPrintable(behind.name());
    }
}

// Made for a widget of the application window, the layer is drawn inside that window: a child over
// all of the outermost window's contents, whatever size and place its caller gave it, following
// that window's size; hidden, it belongs to the widget it was made for again.
TEST(MaskLayerDialog, DimsTheApplicationWindowFromInside) {
    QWidget window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(200, 100, 50));
    window.setPalette(palette);
    auto* pPage = new QWidget(&window);
    pPage->setGeometry(40, 30, 200, 100);
    auto* pMask = new MaskLayerDialog(pPage);
    window.show();
    pMask->resize(10, 10);
    pMask->move(1000, 1000);
    pMask->show();
    EXPECT_FALSE(pMask->isWindow());
    EXPECT_EQ(pMask->parentWidget(), &window);
    EXPECT_EQ(pMask->geometry(), window.rect());

    const QImage seen = window.grab().toImage();
    for (const QPoint& p : {QPoint(2, 2), QPoint(150, 100), QPoint(297, 197)}) {
        const QColor c = seen.pixelColor(p);
        EXPECT_NEAR(c.red(), 200 * 145 / 255.0, 1.0) << p.x() << "," << p.y();
        EXPECT_NEAR(c.green(), 100 * 145 / 255.0, 1.0) << p.x() << "," << p.y();
        EXPECT_NEAR(c.blue(), 50 * 145 / 255.0, 1.0) << p.x() << "," << p.y();
    }

    window.resize(420, 260);
    EXPECT_EQ(pMask->geometry(), QRect(0, 0, 420, 260));
    pMask->hide();
    EXPECT_EQ(pMask->parentWidget(), pPage);
    window.resize(300, 200);
    pMask->show();
    EXPECT_EQ(pMask->geometry(), QRect(0, 0, 300, 200));
    delete pMask;
    EXPECT_TRUE(window.findChildren<MaskLayerDialog*>().isEmpty());
}

TEST(QAppAboutDialog, ShowsNameAndVersionInTheCurrentLanguage) {
    {
        QAppAboutDialog about(nullptr);
        EXPECT_EQ(about.size(), QSize(442, 328));
        EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
        auto* pVersion = about.findChild<QLabel*>("labelAboutAppVersion");
        ASSERT_NE(pVersion, nullptr);
        EXPECT_EQ(pVersion->text(), QString::fromUtf8("当前版本号：V1.00"));
        EXPECT_EQ(about.findChild<QLabel*>("labelAboutAppName")->text(), "Vexmor 2.0");
        EXPECT_FALSE(
            about.findChild<QLabel*>("labelAboutAppIcon")->pixmap(Qt::ReturnByValue).isNull());

        // Changing the language re-translates an open box.
        ScopedLanguage german("Language_de");
        EXPECT_EQ(pVersion->text(), "Aktuelle Version: V1.00");
        EXPECT_EQ(about.findChild<QPushButton*>("btnAboutKnow")->text(), "Verstanden");
    }
    ScopedLanguage english("Language_en");
    QAppAboutDialog about(nullptr);
    EXPECT_EQ(about.findChild<QLabel*>("labelAboutAppVersion")->text(), "Current version: V1.00");
    about.show();
    about.findChild<QPushButton*>("btnAboutKnow")->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(QDeviceItemWidget, DefaultNameIsTranslatedAndSetNameWins) {
    ScopedLanguage french("Language_fr");
    QDeviceItemWidget row(nullptr);
    EXPECT_EQ(row.size(), QSize(284, 48));
    auto* pLabel = row.findChild<QLabel*>("labelDeviceItem");
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->text(), QString::fromUtf8("Caméra RV227"));
    row.setDeviceName("Lx48 Camera");
    EXPECT_EQ(pLabel->text(), "Lx48 Camera");
    {
        // A later language change keeps the name the page gave.
        ScopedLanguage japanese("Language_ja");
        EXPECT_EQ(pLabel->text(), "Lx48 Camera");
        QDeviceItemWidget fresh(nullptr);
        EXPECT_EQ(fresh.findChild<QLabel*>("labelDeviceItem")->text(),
                  QString::fromUtf8("RV227 カメラ"));
    }
    EXPECT_NE(row.findChild<QWidget*>("widgetDeviceItemIcon"), nullptr);
}

}  // namespace
