#include "LumentaApp/State/LogTimeFormat.h"

namespace lumenta {

namespace {

// The separator is plain punctuation or space; a quoted word ("14 h 03") or
// anything else unexpected falls back to a colon.
bool plainSeparator(const QString& separator) {
    if (separator.isEmpty()) return false;
    for (const QChar c : separator) {
        if (c.isLetterOrNumber() || c == QLatin1Char('\'')) return false;
    }
    return true;
}

}  // namespace

QString LogTimeFormat::format(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s'))) return format;
    const qsizetype minutes = format.indexOf(QLatin1Char('m'));
    if (minutes < 0) return format;
    qsizetype minutesEnd = minutes;
    while (minutesEnd < format.size() && format.at(minutesEnd) == QLatin1Char('m')) ++minutesEnd;
    // What stands between the hour token and the minutes.
    qsizetype separatorStart = minutes;
    while (separatorStart > 0 && format.at(separatorStart - 1).toLower() != QLatin1Char('h')) --separatorStart;
    QString separator = format.mid(separatorStart, minutes - separatorStart);
    if (separatorStart == 0 || !plainSeparator(separator)) separator = QStringLiteral(":");
    return format.left(minutesEnd) + separator + QStringLiteral("ss") + format.mid(minutesEnd);
}

QString LogTimeFormat::stamp(const QTime& time, const QLocale& locale) {
    return locale.toString(time, format(locale));
}

}  // namespace lumenta
