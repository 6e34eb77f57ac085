#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace lumenta {

// The activity log's time stamps: the locale's short time with the seconds
// added after the minutes, joined by the separator the locale puts before the
// minutes ("14:03:27", "2:03:27 PM", "14.03.27").
class LogTimeFormat {
public:
    // The QLocale time format: the short one, with seconds when it has none.
    static QString format(const QLocale& locale);
    static QString stamp(const QTime& time, const QLocale& locale = QLocale());
};

}  // namespace lumenta
