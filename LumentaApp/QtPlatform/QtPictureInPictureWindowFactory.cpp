/*
 * Builds each picture-in-picture window as a QtPictureInPictureWindow from the given options and
 * returns it behind the platform's shared window interface.
 */
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"

#include "LumentaApp/QtPlatform/QtPictureInPictureWindow.h"

namespace lumenta {

std::shared_ptr<PictureInPictureWindow> QtPictureInPictureWindowFactory::makeWindow(
    const PictureInPictureWindowOptions& options) {
    return std::make_shared<QtPictureInPictureWindow>(options);
}

}  // namespace lumenta
