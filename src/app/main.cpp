// Starts Tabulon.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tabulon"));
    window.resize(536, 435);
    window.show();
    return QApplication::exec();
}
