/*
 * Keeps the application palette carrying the app's roles: the accent as highlight, disabled text
 * blended from the enabled text, and a placeholder drawn from the field's text. install makes one
 * PaletteKeeper an event filter on the application and applies at once. After any later palette
 * change, apply recomputes adjusted from the current palette and sets it only when the result
 * differs.
 */
#include "LumentaApp/Kit/AppPalette.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace lumenta {
namespace {

// Sets the application's palette again after each change that lost the app's roles.
class PaletteKeeper final : public QObject {
public:
    using QObject::QObject;
    void apply() {
        const QPalette current = QApplication::palette();
        const QPalette wanted = AppPalette::adjusted(current);
        if (wanted == current) return;
        // applying_ marks the keeper's own setPalette, so the ApplicationPaletteChange it raises
        // does not start another apply.
        applying_ = true;
        QApplication::setPalette(wanted);
        applying_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !applying_) apply();
        return QObject::eventFilter(watched, event);
    }

private:
    bool applying_ = false;
};

QPointer<PaletteKeeper>& keeper() {
    static QPointer<PaletteKeeper> shared;
    return shared;
}

}  // namespace

QPalette AppPalette::adjusted(const QPalette& base) {
    QPalette palette = base;
    const QColor accent = Brand::accent(base);
    const QColor onAccent = Look::blended(Brand::onAccent(), accent);
    // Only the Active and Inactive groups get the accent highlight. The Disabled group keeps the
    // theme's.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        // Each role is set only when it differs, so a palette that already has the app's roles
        // compares equal and apply returns early.
        if (palette.color(group, QPalette::Highlight) != accent) palette.setColor(group, QPalette::Highlight, accent);
        if (palette.color(group, QPalette::HighlightedText) != onAccent)
            palette.setColor(group, QPalette::HighlightedText, onAccent);
    }
    // Each text on the background it is drawn over.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
        {QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base}, {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [text, background] : texts) {
        QColor ink = base.color(QPalette::Active, text);
        // The share is taken from the opaque ink, whatever alpha the theme gave it, and then
        // blended onto the opaque background.
        ink.setAlpha(255);
        const QColor disabled =
            Look::blended(Look::faded(ink, kDisabledTextShare), base.color(QPalette::Active, background));
        if (palette.color(QPalette::Disabled, text) != disabled) palette.setColor(QPalette::Disabled, text, disabled);
    }
    // A field's placeholder from its own text: a desktop theme that names only
    // the basic colours leaves Qt's default, dark on a dark field.
    QColor ink = base.color(QPalette::Active, QPalette::Text);
    ink.setAlpha(255);
    const QColor placeholder =
        Look::blended(Look::faded(ink, kPlaceholderTextShare), base.color(QPalette::Active, QPalette::Base));
    // Unlike disabled text, which changes only in the Disabled group, the placeholder is set in
    // all three groups.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.color(group, QPalette::PlaceholderText) != placeholder)
            palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

void AppPalette::install() {
    if (!qApp) return;
    if (!keeper()) {
        keeper() = new PaletteKeeper(qApp);
        qApp->installEventFilter(keeper());
    }
    keeper()->apply();
}

}  // namespace lumenta
