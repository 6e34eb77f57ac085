// The app tests' main: one QApplication for the whole run. CTest sets the
// offscreen platform, a fixed scale and a private home; a run by hand (and
// test discovery) gets the offscreen platform here.
#include "LumentaApp/Kit/KitAccessibility.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    lumenta::KitAccessibility::install();
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Widgets retired during the last test are deleted before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
