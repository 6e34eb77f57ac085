#include "LumentaApp/MainWindow/PresetDateText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace lumenta {
namespace {

// The formatter of one locale, made when another locale is first asked for.
struct CachedFormat {
    std::string locale;  // as asked; empty is the default locale
    std::string defaultName;  // the default locale's name when it was made
    std::unique_ptr<icu::DateFormat> format;
};

icu::DateFormat* formatFor(const std::string& locale) {
    static CachedFormat cached;
    // The default locale can change under a running process (a test, a
    // setlocale); the cache follows it.
    const std::string defaultName = locale.empty() ? icu::Locale::getDefault().getName() : std::string();
    if (cached.format && cached.locale == locale && cached.defaultName == defaultName) return cached.format.get();
    const icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    cached.format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where));
    cached.locale = locale;
    cached.defaultName = defaultName;
    return cached.format.get();
}

}  // namespace

std::string presetDateText(Date date, const std::string& locale) {
    icu::DateFormat* format = formatFor(locale);
    if (!format) return {};
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(millis), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace lumenta
