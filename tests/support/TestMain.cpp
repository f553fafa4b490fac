#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "analysis/frames/LocalMediaTagger.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets need the full application object; the views' tests draw offscreen.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName("Quillmark");
    QGuiApplication::setOrganizationName("Quillmark");
    const int result = RUN_ALL_TESTS();
    quillmark::LocalMediaTagger::waitForTagTasks();
    return result;
}
