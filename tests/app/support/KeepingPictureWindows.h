#pragma once

#include "LumentaApp/QtPlatform/QtPictureInPictureWindow.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"

#include <memory>
#include <vector>

namespace lumenta::test {

// The real picture-in-picture window factory, keeping each window it makes so
// the test can reach it.
class KeepingPictureWindows : public PictureInPictureWindowFactory {
public:
    std::shared_ptr<PictureInPictureWindow> makeWindow(const PictureInPictureWindowOptions& options) override {
        auto window = std::dynamic_pointer_cast<QtPictureInPictureWindow>(factory_.makeWindow(options));
        made.push_back(window);
        return window;
    }
    std::vector<std::weak_ptr<QtPictureInPictureWindow>> made;

private:
    QtPictureInPictureWindowFactory factory_;
};

}  // namespace lumenta::test
