/*
 * Checks JsonReader, which reads typed values out of a parsed Json document, together with
 * parseJson and the ISO-8601 date and UUID helpers. Every failure is a JsonDecodingError whose
 * message names the key path. decodingError turns that error into a string so the tests can
 * compare text. The tests cover integer range and wholeness, nested paths, the parser's limits on
 * number size and depth, null optionals, dates in whole seconds within years 1 to 9999, and random
 * UUIDs.
 */
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Only JsonDecodingError is caught, so any other exception escapes and fails the test. A body that
// returns normally gives "(no error)".
std::string decodingError(const std::function<void()>& body) {
    try {
        body();
    } catch (const JsonDecodingError& error) {
        return error.what();
    }
    return "(no error)";
}

// 60.0 passes as a whole number. Values past 4294967295 or below 0 are out of range, and 1.5 is
// not whole. 1e300 and the uint64 maximum are too large, and a string or null is named in the
// message.
TEST(JsonReader, IntegersAreRangeCheckedAndMustBeWhole) {
    struct Case {
        const char* json;
        const char* expectUInt32;  // nullptr: accepted
    };
    const Case cases[] = {
        {"{\"v\": 0}", nullptr},
        {"{\"v\": 4294967295}", nullptr},
        {"{\"v\": 60.0}", nullptr},
        {"{\"v\": 4294967296}", "The value at v is out of range (4294967296)."},
        {"{\"v\": -1}", "The value at v is out of range (-1)."},
        {"{\"v\": 1.5}", "The value at v must be a whole number."},
        {"{\"v\": 1e300}", "The value at v is too large."},
        {"{\"v\": 18446744073709551615}", "The value at v is too large."},
        {"{\"v\": \"1\"}", "The value at v must be a whole number, not a string."},
        {"{\"v\": null}", "The value at v must be a whole number, not null."},
    };
    for (const auto& c : cases) {
        const Json document = parseJson(c.json);
        const JsonReader root(document);
        const std::string error = decodingError([&] { (void)root["v"].uint32(); });
        EXPECT_EQ(error, c.expectUInt32 ? c.expectUInt32 : "(no error)") << c.json;
    }
    const Json origins = parseJson("{\"x\": 2147483648, \"y\": -2147483648}");
    EXPECT_THROW((void)JsonReader(origins)["x"].int32(), JsonDecodingError);
    // 2147483648 is one past the int32 maximum, so it throws. The minimum is written -2147483647 -
    // 1 because the literal 2147483648 does not fit in int, so plain -2147483648 would not be an
    // int.
    EXPECT_EQ(JsonReader(origins)["y"].int32(), -2147483647 - 1);
}

// Paths join keys with dots and array indices with brackets. Keying into an array root fails at
// the document itself. The truncated text is 6 bytes long and reports byte 7.
TEST(JsonReader, NamesTheKeyPathOfNestedFailures) {
    const Json document = parseJson(R"({"presets": [{"configurations": [{}, {"softwareBrightness": "x"}]}]})");
    const JsonReader root(document);
    EXPECT_EQ(decodingError([&] {
                  (void)root["presets"].array()[0]["configurations"].array()[1]["softwareBrightness"].number();
              }),
              "The value at presets[0].configurations[1].softwareBrightness must be a number, not a string.");
    EXPECT_EQ(decodingError([&] { (void)root["presets"].array()[0]["configurations"].array()[0]["displayID"]; }),
              "The key presets[0].configurations[0].displayID is missing.");
    EXPECT_EQ(decodingError([&] { (void)JsonReader(parseJson("[1]"))["a"]; }),
              "The document must be an object, not an array.");
    EXPECT_EQ(decodingError([] { (void)parseJson("{\"a\": "); }), "The data is not valid JSON (error at byte 7).");
}

// 1e400 is beyond double range and refused, while 1e308, 4.9e-324 and 1e-400 all read. 512 nested
// arrays parse, but 513 arrays or objects fail, and 300000 levels under a key fail the same way.
TEST(JsonReader, DocumentsBeyondTheLibrarysLimitsAreDecodingErrors) {
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string tooDeep = "The data is nested more than 512 levels deep.";
    struct Case {
        std::string json;
        const char* expected;  // nullptr: accepted
    };
    // tooDeep outlives the table, so its c_str pointers stay valid through the loop.
    const Case cases[] = {
        {"[1e400]", "The data holds a number too large to read."},
        {"{\"a\": -1e400}", "The data holds a number too large to read."},
        {"[1e308, 4.9e-324, 1e-400]", nullptr},
        {nested(512), nullptr},
        {nested(513), tooDeep.c_str()},
        {[] {
             std::string objects;
             for (int i = 0; i < 513; ++i) objects += "{\"a\": ";
             return objects + "0" + std::string(513, '}');
         }(),
         tooDeep.c_str()},
        // Deep enough to overflow the stack when such a value is copied.
        {"{\"ddc\": " + nested(300000) + "}", tooDeep.c_str()},
    };
    for (const Case& c : cases) {
        // The deepest input is over 600000 characters long, so the trace shows only its start.
        SCOPED_TRACE(c.json.substr(0, 40));
        EXPECT_EQ(decodingError([&] { (void)parseJson(c.json); }), c.expected ? c.expected : "(no error)");
    }
}

// A null value reads as absent, the same as a missing key.
TEST(JsonReader, NullOptionalsAreAbsent) {
    const Json document = parseJson(R"({"a": null, "b": 2})");
    const JsonReader root(document);
    EXPECT_FALSE(root.optional("a").has_value());
    EXPECT_FALSE(root.optional("missing").has_value());
    EXPECT_EQ(root.decodeOptional<int64_t>("b"), 2);
}

// The +02:00 offset is taken off, so 11:30 there equals 09:30Z. A fractional second, 30 February
// and a UUID without hyphens are all refused. A parsed UUID prints in upper case.
TEST(JsonReader, DatesAndUuids) {
    const Json document = parseJson(R"({"d": "2024-05-01T09:30:00Z", "f": "2024-05-01T09:30:00.5Z",
        "o": "2024-05-01T11:30:00+02:00", "bad": "2024-02-30T00:00:00Z",
        "u": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "nu": "e621e1f8c36c495a93fc0c247a3e6e5f"})");
    const JsonReader root(document);
    EXPECT_EQ(formatISO8601(root["d"].date()), "2024-05-01T09:30:00Z");
    EXPECT_EQ(root["o"].date(), root["d"].date());
    EXPECT_THROW((void)root["f"].date(), JsonDecodingError);
    EXPECT_THROW((void)root["bad"].date(), JsonDecodingError);
    EXPECT_EQ(root["u"].uuid().uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_THROW((void)root["nu"].uuid(), JsonDecodingError);
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    // Index 14 of the hyphenated form starts the third group, which holds the UUID version.
    EXPECT_EQ(a.uuidString()[14], '4');
    EXPECT_EQ(Uuid::parse(a.uuidString()), a);
}

// An offset is subtracted to reach UTC. -00:01 on the last second of 9999 lands in year 10000, and
// +00:01 on the first second of year 1 lands in year 0, so both are refused. The opposite offsets
// stay in range.
TEST(Date, OnlyDatesOfTheYearsOneTo9999InUTCAreReadOrWritten) {
    // The writer has four digits for the year: what it cannot write, the reader refuses.
    struct Case {
        const char* text;
        const char* utc;  // nullptr: refused
    };
    const Case cases[] = {
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
        {"9999-12-31T23:59:59+00:01", "9999-12-31T23:58:59Z"},
        {"9999-12-31T23:59:59-00:01", nullptr},
        {"9999-12-31T10:00:00-23:59", nullptr},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"0001-01-01T00:00:00-00:01", "0001-01-01T00:01:00Z"},
        {"0001-01-01T00:00:00+00:01", nullptr},
        {"0000-12-31T23:59:59Z", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Date> date = parseISO8601(c.text);
        if (!c.utc) {
            EXPECT_EQ(date, std::nullopt);
            continue;
        }
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(formatISO8601(*date), c.utc);
    }
    const Json document = parseJson(R"({"d": "9999-12-31T23:59:59-00:01"})");
    EXPECT_EQ(decodingError([&] { (void)JsonReader(document)["d"].date(); }),
              "The value at d is not an ISO-8601 date with whole seconds in the years 1 to 9999.");
    const Date last = *parseISO8601("9999-12-31T23:59:59Z");
    // One second past either end cannot be written and throws JsonEncodingError.
    EXPECT_THROW((void)encodeJson(last + std::chrono::seconds(1)), JsonEncodingError);
    EXPECT_THROW((void)encodeJson(*parseISO8601("0001-01-01T00:00:00Z") - std::chrono::seconds(1)),
                 JsonEncodingError);
}

// Microseconds are cut, not rounded, so 23:59:59.999999 stays in 1999. A date before 1970 also
// round-trips.
TEST(Date, DropsFractionsWhenWritten) {
    const Date date = *parseISO8601("1999-12-31T23:59:59Z") + std::chrono::microseconds(999999);
    EXPECT_EQ(formatISO8601(date), "1999-12-31T23:59:59Z");
    EXPECT_EQ(formatISO8601(*parseISO8601("1969-07-20T20:17:40Z")), "1969-07-20T20:17:40Z");
}

}  // namespace
}  // namespace lumenta
