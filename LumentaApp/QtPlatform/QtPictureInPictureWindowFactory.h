#pragma once

#include "Platform/PictureInPictureWindow.h"

#include <memory>

namespace lumenta {

// Makes the app's picture-in-picture windows (QtPictureInPictureWindow). Main
// thread only.
class QtPictureInPictureWindowFactory final : public PictureInPictureWindowFactory {
public:
    std::shared_ptr<PictureInPictureWindow> makeWindow(const PictureInPictureWindowOptions& options) override;
};

}  // namespace lumenta
