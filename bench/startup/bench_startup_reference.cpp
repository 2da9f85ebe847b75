// The reference of the start-up benchmark: the smallest Qt Widgets program that shows one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Startup reference"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
