#include "LumentaApp/Shell/MainScene.h"

#include "LumentaApp/Shell/AppWindows.h"

namespace lumenta {

MainScene::MainScene(const std::function<QWidget*()>& makeContent, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QString::fromLatin1(AppWindows::kMainIdentifier));
    setWindowTitle(QStringLiteral("Lumenta"));
    QWidget* content = makeContent ? makeContent() : nullptr;
    if (!content) content = new QWidget;
    content->setMinimumSize(kMinimumContentWidth, kMinimumContentHeight);
    setCentralWidget(content);
    resize(kDefaultWidth, kDefaultHeight);
}

}  // namespace lumenta
