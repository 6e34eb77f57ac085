#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// A moment in time. Microseconds keep sub-second precision for countdowns
// while covering every year a four-digit date can name.
using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The present moment from the system clock.
Date currentDate();

// ISO-8601 internet date-time in UTC with whole seconds and "Z", e.g.
// "2024-05-01T09:30:00Z". Fractions of a second are dropped.
std::string formatISO8601(Date date);

// The length of that text for a date isWritableDate accepts.
inline constexpr size_t kISO8601Length = 20;
// The same text without allocating, for a date isWritableDate accepts.
void writeISO8601(Date date, char (&text)[kISO8601Length]);

// Whether the date lies in the years 1 to 9999 in UTC: the dates the four-digit
// form can write, and so the only ones a document may hold.
bool isWritableDate(Date date);

// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a "+HH:MM"/"-HH:MM" offset.
// A fraction of a second, an impossible calendar date, a date whose offset moves
// it out of the writable range or any other form is refused (nullopt).
std::optional<Date> parseISO8601(std::string_view text);

}  // namespace lumenta
