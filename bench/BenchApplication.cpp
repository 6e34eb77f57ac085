#include "bench/BenchApplication.h"

#include <QApplication>

namespace lumenta::bench {

QApplication& application() {
    static int argc = 1;
    static char name[] = "lumenta-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace lumenta::bench
