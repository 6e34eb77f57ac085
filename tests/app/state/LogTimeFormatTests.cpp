#include "LumentaApp/State/LogTimeFormat.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(LogTimeFormat, SecondsFollowTheMinutesWithTheLocalesOwnSeparator) {
    const QTime time(14, 3, 27);
    struct Case {
        const char* locale;
        const char* stamp;
    } cases[] = {
        {"C", "14:03:27"},
        {"de_DE", "14:03:27"},
        {"fi_FI", "14.03.27"},
        {"da_DK", "14.03.27"},
        {"id_ID", "14.03.27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LogTimeFormat::stamp(time, QLocale(QString::fromLatin1(c.locale))).toStdString(), c.stamp);
    }
    // A twelve-hour clock keeps its day period after the seconds.
    const QString american = LogTimeFormat::stamp(time, QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(american.startsWith(QStringLiteral("2:03:27"))) << american.toStdString();
    EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
}

TEST(LogTimeFormat, EveryLocaleShowsSecondsAndNoStraySeparator) {
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString format = LogTimeFormat::format(locale);
        SCOPED_TRACE(locale.name().toStdString() + " " + format.toStdString());
        EXPECT_TRUE(format.contains(QStringLiteral("ss")));
        EXPECT_FALSE(format.contains(QStringLiteral(".mm:")));
    }
}

}  // namespace
}  // namespace lumenta
