/*
 * Checks writeJson, which lays out a Json tree, and JsonTextWriter, which is fed one call per key
 * or value and must give the same text. The layout sorts keys by byte, puts " : " after each key,
 * indents two spaces and ends without a newline. Numbers take the shortest form that reads back
 * exactly, and non-finite ones are refused. JsonTextWriter throws std::logic_error for any call
 * order no tree could produce. It can also stream its text to a sink in pieces instead of handing
 * it over in take().
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonTextWriter.h"
#include "DisplayCore/Json/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumenta {
namespace {

// 60.0 loses its fraction, and 0.1 + 0.2 needs 17 digits to read back exactly. 1e21 switches to
// exponent form.
TEST(JsonWriter, NumbersUseShortestRoundTripForm) {
    struct Case {
        Json value;
        const char* bytes;
    };
    const Case cases[] = {
        {Json(60.0), "60"},
        {Json(59.94), "59.94"},
        {Json(0.15), "0.15"},
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(-0.5), "-0.5"},
        {Json(int64_t{-7}), "-7"},
        {Json(uint32_t{4294967295u}), "4294967295"},
        {Json(1e21), "1e+21"},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJson(c.value), c.bytes);
}

TEST(JsonWriter, RefusesNonFiniteNumbersAnywhere) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        // The bad number sits inside an object inside an array, so the whole tree must be checked.
        Json document{{"a", Json::array({1, Json{{"b", bad}}})}};
        EXPECT_THROW(writeJson(document), JsonEncodingError);
    }
}

// Bytes order the keys, so "Alpha" (0x41) precedes "alpha" (0x61). An empty container still holds
// a blank line, and the slash in "a/b" is left unescaped.
TEST(JsonWriter, LaysOutObjectsSortedWithSpacedColonsAndNoFinalNewline) {
    Json document{{"zeta", 1}, {"Alpha", true}, {"alpha", Json::array({"a/b", nullptr})}, {"empty", Json::object()},
                  {"none", Json::array()}};
    EXPECT_EQ(writeJson(document),
              "{\n"
              "  \"Alpha\" : true,\n"
              "  \"alpha\" : [\n"
              "    \"a/b\",\n"
              "    null\n"
              "  ],\n"
              "  \"empty\" : {\n"
              "\n"
              "  },\n"
              "  \"none\" : [\n"
              "\n"
              "  ],\n"
              "  \"zeta\" : 1\n"
              "}");
    EXPECT_EQ(writeJson(Json::array()), "[\n\n]");
}

TEST(JsonWriter, EscapesControlsAndKeepsValidUnicode) {
    // Quote, backslash, newline and tab get short escapes, and byte 0x01 gets a four-digit unicode
    // escape. é and × stay as UTF-8.
    EXPECT_EQ(writeJson(Json("q\"\\\n\t\x01 é ×")), "\"q\\\"\\\\\\n\\t\\u0001 é ×\"");
    // A broken UTF-8 sequence is replaced so the output always parses again.
    const std::string written = writeJson(Json(std::string("a\xC3") + "b\xFF"));
    // \xC3 lacks its continuation byte and \xFF never occurs in UTF-8, so each becomes the three
    // bytes EF BF BD.
    EXPECT_EQ(written, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
    EXPECT_TRUE(Json::accept(written));
}

// The text writer lays a document out as the tree writer does, and refuses a
// sequence of values no tree could give rather than write a document that
// would read back different (a key out of order or repeated) or not at all.
TEST(JsonTextWriter, WritesTheTreesLayoutAndRefusesWhatNoTreeHolds) {
    JsonTextWriter out;
    out.beginObject();
    out.key("Alpha");
    out.boolean(true);
    out.key("alpha");
    out.beginArray();
    out.string("a/b");
    out.null();
    out.endArray();
    out.key("empty");
    out.beginObject();
    out.endObject();
    out.key("none");
    out.beginArray();
    out.endArray();
    out.key("zeta");
    out.integer(1);
    out.endObject();
    // The tree lists zeta first, so equal text shows that the tree writer sorts, while the text
    // writer needs its keys given already in order.
    EXPECT_EQ(out.take(), writeJson(Json{{"zeta", 1},
                                         {"Alpha", true},
                                         {"alpha", Json::array({"a/b", nullptr})},
                                         {"empty", Json::object()},
                                         {"none", Json::array()}}));

    struct Case {
        const char* what;
        std::function<void(JsonTextWriter&)> steps;
    };
    // In the signed-bytes case, 0xC3 read as an unsigned byte comes after 'z' at 0x7A, so "z" is
    // out of order. A signed comparison would let it through.
    const Case refused[] = {
        {"key out of order", [](auto& w) { w.beginObject(); w.key("b"); w.null(); w.key("a"); }},
        {"repeated key", [](auto& w) { w.beginObject(); w.key("a"); w.null(); w.key("a"); }},
        {"key sorted as signed bytes", [](auto& w) { w.beginObject(); w.key("\xC3\x9C"); w.null(); w.key("z"); }},
        {"value without key", [](auto& w) { w.beginObject(); w.integer(1); }},
        {"key outside object", [](auto& w) { w.beginArray(); w.key("a"); }},
        {"key after key", [](auto& w) { w.beginObject(); w.key("a"); w.key("b"); }},
        {"object closed before its value", [](auto& w) { w.beginObject(); w.key("a"); w.endObject(); }},
        {"wrong bracket", [](auto& w) { w.beginObject(); w.endArray(); }},
        {"end without begin", [](auto& w) { w.endArray(); }},
        {"second root", [](auto& w) { w.null(); w.null(); }},
        {"taken unfinished", [](auto& w) { w.beginArray(); (void)w.take(); }},
        {"taken empty", [](auto& w) { (void)w.take(); }},
    };
    for (const auto& c : refused) {
        JsonTextWriter writer;
        EXPECT_THROW(c.steps(writer), std::logic_error) << c.what;
    }
}


// A streamed document reaches its sink in pieces of about the size asked for,
// and the pieces together are the text take() gives. Dates, written without
// the general string path, read as the tree writes them.
TEST(JsonTextWriter, AStreamedDocumentIsTheSameTextInPieces) {
    const Date first = *parseISO8601("0001-01-01T00:00:00Z");
    const Date leapDay = *parseISO8601("2024-02-29T07:05:09Z") + std::chrono::microseconds(999'999);
    // Each entry holds a date and a quoted name, so both the date path and string escaping reach
    // the output.
    const auto write = [&](JsonTextWriter& out) {
        out.beginObject();
        out.key("entries");
        out.beginArray();
        for (int i = 0; i < 40; ++i) {
            out.beginObject();
            out.key("at");
            // Odd entries get the year-1 date, and even ones get the leap-day date whose
            // microseconds must be dropped.
            out.date(i % 2 ? first : leapDay);
            out.key("name");
            out.string("entry \"" + std::to_string(i) + "\"");
            out.endObject();
        }
        out.endArray();
        out.endObject();
    };
    JsonTextWriter whole;
    write(whole);
    const std::string text = whole.take();
    EXPECT_NE(text.find("\"at\" : \"2024-02-29T07:05:09Z\""), std::string::npos);
    EXPECT_NE(text.find("\"at\" : \"0001-01-01T00:00:00Z\""), std::string::npos);
    // Reparsing the text and writing it through the tree must give the same text.
    EXPECT_EQ(text, writeJson(parseJson(text)));

    std::vector<std::string> pieces;
    JsonTextWriter streamed;
    // With 256 asked, every piece but the last is at least 256 bytes and all are under 512.
    // Joined, they equal take()'s text.
    streamed.streamTo([&](std::string_view piece) { pieces.emplace_back(piece); }, 256);
    write(streamed);
    streamed.finish();
    ASSERT_GT(pieces.size(), 4u);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size()) {
            EXPECT_GE(pieces[i].size(), 256u) << i;
        }
        EXPECT_LT(pieces[i].size(), 512u) << i;
        joined += pieces[i];
    }
    EXPECT_EQ(joined, text);

    // finish() refuses an open array, and date() refuses years outside 1 to 9999 even in the
    // middle of a document.
    JsonTextWriter open;
    open.streamTo([](std::string_view) {});
    open.beginArray();
    EXPECT_THROW(open.finish(), std::logic_error);
    JsonTextWriter late;
    late.beginArray();
    EXPECT_THROW(late.date(first - std::chrono::seconds(1)), JsonEncodingError);
    EXPECT_THROW(late.date(*parseISO8601("9999-12-31T23:59:59Z") + std::chrono::seconds(1)), JsonEncodingError);
}

}  // namespace
}  // namespace lumenta
