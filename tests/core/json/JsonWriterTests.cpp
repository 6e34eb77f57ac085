#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace lumenta {
namespace {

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
        Json document{{"a", Json::array({1, Json{{"b", bad}}})}};
        EXPECT_THROW(writeJson(document), JsonEncodingError);
    }
}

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
    EXPECT_EQ(writeJson(Json("q\"\\\n\t\x01 é ×")), "\"q\\\"\\\\\\n\\t\\u0001 é ×\"");
    // A broken UTF-8 sequence is replaced so the output always parses again.
    const std::string written = writeJson(Json(std::string("a\xC3") + "b\xFF"));
    EXPECT_EQ(written, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
    EXPECT_TRUE(Json::accept(written));
}

}  // namespace
}  // namespace lumenta
