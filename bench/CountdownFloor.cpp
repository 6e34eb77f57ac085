#include "bench/CountdownFloor.h"

#include "LumentaApp/Shell/MainScene.h"
#include "bench/BenchApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace lumenta::bench {

CountdownFloor::CountdownFloor() {
    (void)application();
    auto* column = new QVBoxLayout(&window_);
    label_ = new QLabel(QStringLiteral("Reverting in 20 s."));
    column->addWidget(label_);
    window_.resize(MainScene::kDefaultWidth, MainScene::kDefaultHeight);
    window_.show();
    // The first frame and its layout are over before anything is measured.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void CountdownFloor::nextSecond() { label_->setText(QStringLiteral("Reverting in %1 s.").arg(19 - ++second_ % 18)); }

void runEventLoopFor(int ms) {
    QEventLoop rest;
    QTimer::singleShot(ms, &rest, &QEventLoop::quit);
    rest.exec();
}

}  // namespace lumenta::bench
