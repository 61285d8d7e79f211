// The smallest Qt program with a window of the panel's size and place: what
// any Qt window costs to start, against which the panel's start-up is set.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline"));
    window.move(235, 207);
    window.resize(539, 350);
    window.show();
    return app.exec();
}
