#include "LumentaApp/Menu/MenuRowRules.h"

#include "LumentaApp/Kit/RateText.h"

namespace lumenta {

QString MenuRowRules::name(const Display& display, const Preferences& preferences) {
    const auto custom = preferences.displayNames.find(display.id);
    return QString::fromStdString(custom != preferences.displayNames.end() ? custom->second : display.name);
}

QString MenuRowRules::caption(const Display& display, const std::vector<Display>& displays,
                              const Preferences& preferences, const std::optional<int64_t>& pendingSeconds,
                              bool turnsBackOn, const QLocale& locale) {
    if (display.isEnabled) {
        if (display.mirrorSourceID) {
            for (const auto& other : displays) {
                if (other.id == *display.mirrorSourceID) return QStringLiteral("Mirroring ") + name(other, preferences);
            }
            return QStringLiteral("Mirroring another display");
        }
        QStringList parts;
        if (const auto& mode = display.currentMode) {
            parts << QString::number(mode->width) + QStringLiteral(" × ") + QString::number(mode->height);
            parts << RateText::shortRate(*mode, locale);
        } else {
            parts << QStringLiteral("Unknown mode");
        }
        if (display.hdr == HDRStatus::on) parts << QStringLiteral("HDR");
        if (display.isMain) parts << QStringLiteral("Main");
        return parts.join(QStringLiteral(" · "));
    }
    if (pendingSeconds && *pendingSeconds > 0 && turnsBackOn) {
        return QStringLiteral("Off · turns back on in ") + QString::number(*pendingSeconds) + QStringLiteral(" s");
    }
    return QStringLiteral("Off");
}

QString MenuRowRules::hint(bool isOn) {
    return isOn ? QStringLiteral("Shows resolution, rotation, and other options")
                : QStringLiteral("Shows the option to turn it on");
}

}  // namespace lumenta
