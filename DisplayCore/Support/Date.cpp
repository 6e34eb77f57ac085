/*
 * Converts between Date, a microsecond system_clock time point, and ISO-8601 UTC text. Formatting
 * writes into a fixed 20-character buffer for years 1 to 9999 and falls back to snprintf
 * otherwise. Parsing accepts only the exact fixed-width forms, applies any offset, and refuses
 * results outside the writable range. Every parsed date therefore formats back to the four-digit
 * form.
 */
#include "DisplayCore/Support/Date.h"

#include <cstdio>

namespace lumenta {

namespace {

// Reads exactly count ASCII digits starting at at; out is left untouched on failure. With at most
// four digits, the value cannot overflow.
bool readDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

Date currentDate() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string formatISO8601(Date date) {
    using namespace std::chrono;
    // The fallback covers years outside 1 to 9999, which %04d prints with more digits or a minus
    // sign.
    if (isWritableDate(date)) {
        char text[kISO8601Length];
        writeISO8601(date, text);
        // The buffer holds no terminating NUL, so its length comes from sizeof.
        return std::string(text, sizeof text);
    }
    // floor rounds toward the past, so half a second before 1970 becomes 23:59:59 on 31 December
    // 1969 rather than midnight.
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day ymd{days};
    const hh_mm_ss<std::chrono::seconds> time{seconds - days};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

void writeISO8601(Date date, char (&text)[kISO8601Length]) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day ymd{days};
    const hh_mm_ss<std::chrono::seconds> time{seconds - days};
    const auto digits = [&](size_t at, unsigned value, size_t count) {
        // Writes digits from right to left with zero padding, e.g. value 7 with count 2 gives
        // "07".
        for (size_t i = count; i-- > 0; value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
    };
    // The caller guarantees a year from 1 to 9999, so the unsigned cast and four digits suffice.
    digits(0, static_cast<unsigned>(static_cast<int>(ymd.year())), 4);
    text[4] = '-';
    digits(5, static_cast<unsigned>(ymd.month()), 2);
    text[7] = '-';
    digits(8, static_cast<unsigned>(ymd.day()), 2);
    text[10] = 'T';
    digits(11, static_cast<unsigned>(time.hours().count()), 2);
    text[13] = ':';
    digits(14, static_cast<unsigned>(time.minutes().count()), 2);
    text[16] = ':';
    digits(17, static_cast<unsigned>(time.seconds().count()), 2);
    text[19] = 'Z';
}

bool isWritableDate(Date date) {
    using namespace std::chrono;
    constexpr sys_days first{year{1} / January / 1};
    // A half-open range: the first moment of year 10000 is already outside.
    constexpr sys_days pastLast{year{10000} / January / 1};
    return date >= first && date < pastLast;
}

std::optional<Date> parseISO8601(std::string_view text) {
    using namespace std::chrono;
    // YYYY-MM-DDTHH:MM:SS is 19 characters; then Z (1) or an offset (6).
    if (text.size() != 20 && text.size() != 25) return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readDigits(text, 0, 4, y) || text[4] != '-' || !readDigits(text, 5, 2, mo) || text[7] != '-' ||
        !readDigits(text, 8, 2, d) || text[10] != 'T' || !readDigits(text, 11, 2, h) || text[13] != ':' ||
        !readDigits(text, 14, 2, mi) || text[16] != ':' || !readDigits(text, 17, 2, s)) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z') return std::nullopt;
    } else {
        const char sign = text[19];
        int oh = 0, om = 0;
        if ((sign != '+' && sign != '-') || !readDigits(text, 20, 2, oh) || text[22] != ':' ||
            !readDigits(text, 23, 2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        // A positive offset means local time is ahead of UTC, so it is subtracted:
        // "10:00:00+02:00" becomes 08:00:00Z.
        offsetMinutes = (sign == '+' ? 1 : -1) * (oh * 60 + om);
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses month 13 and 30 February; a leap second (60) is refused as well.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const auto moment = time_point_cast<microseconds>(sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} -
                                                      minutes{offsetMinutes});
    // "0001-01-01T00:00:00+00:01" would be written back as year 0, which no longer reads.
    if (!isWritableDate(moment)) return std::nullopt;
    return moment;
}

}  // namespace lumenta
