#include <cstring>
#include <iostream>

#include <QApplication>

#include "BuildInfo.h"
#include "ui/shell/MainWindow.h"

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "Quillmark " << quillmark::build::versionText << '\n';
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmark");
    QApplication::setOrganizationName("Quillmark");
    QApplication::setApplicationVersion(quillmark::build::versionText);

    quillmark::MainWindow window;
    window.show();
    return QApplication::exec();
}
