/*
 * Keeps the application font equal to the theme's general font, renamed to the family that draws
 * it. install creates one FontKeeper as an application-wide event filter and applies at once. Each
 * ThemeChange queues one apply, which sets the font only when it differs.
 */
#include "LumentaApp/Kit/AppFont.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>

namespace lumenta {
namespace {

// Applies the theme's font once after a theme change (told to every window).
class FontKeeper final : public QObject {
public:
    using QObject::QObject;

    void apply() {
        pending_ = false;
        const QFont font = AppFont::named(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        if (font != QApplication::font()) QApplication::setFont(font);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // pending_ folds the ThemeChange sent to every window into one queued apply, which clears
        // the flag.
        if (event->type() == QEvent::ThemeChange && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool pending_ = false;
};

FontKeeper*& keeper() {
    static FontKeeper* installed = nullptr;
    return installed;
}

}  // namespace

QFont AppFont::named(const QFont& font) {
    const QString drawn = QFontInfo(font).family();
    // When QFontInfo reports no family, or the same one, the font is returned unchanged.
    if (drawn.isEmpty() || drawn == font.family()) return font;
    QFont renamed = font;
    renamed.setFamilies({drawn});
    return renamed;
}

void AppFont::install() {
    if (!qApp) return;
    if (!keeper()) {
        keeper() = new FontKeeper(qApp);
        qApp->installEventFilter(keeper());
    }
    keeper()->apply();
}

}  // namespace lumenta
