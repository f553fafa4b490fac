/*
 * Tests the coding helpers: Base64 text, ISO 8601 dates in UTC, and strict and lenient JSON reads.
 * It also checks pretty JSON output and enumerations written as raw strings. Fruit gets its raw
 * strings from a RawValueTable specialisation, which the enumeration test reads through rawValue,
 * fromRawValue, allCases and Json.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/IsoDate.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class Fruit { apple, pear, plum };

// Each entry pairs a case with its text, and allCases returns the cases in this order.
template <> struct RawValueTable<Fruit> {
    static constexpr std::array entries{
        std::pair{Fruit::apple, std::string_view{"Apple"}},
        std::pair{Fruit::pear, std::string_view{"Pear"}},
        std::pair{Fruit::plum, std::string_view{"Plum"}},
    };
};

namespace {

using namespace std::chrono;

TEST(Base64, EncodesAndDecodesEveryPaddingLength) {
    struct Case {
        std::string plain, encoded;
    };
    // Covers inputs of every length from 0 to 6, so each padding length of 0, 1 and 2 characters
    // appears.
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        const std::vector<std::uint8_t> bytes(c.plain.begin(), c.plain.end());
        EXPECT_EQ(base64Encode(bytes), c.encoded);
        EXPECT_EQ(base64Decode(c.encoded), bytes);
    }
    // All 256 byte values must survive a round trip.
    const std::vector<std::uint8_t> all = [] {
        std::vector<std::uint8_t> v;
        for (int i = 0; i < 256; ++i)
            v.push_back(static_cast<std::uint8_t>(i));
        return v;
    }();
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, RejectsBadText) {
    // Rejects too little or too much padding, a character outside the alphabet, padding in the
    // middle and a leading "=".
    for (const char* text : {"Zg=", "Zg===", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(base64Decode(text)) << text;
}

TEST(IsoDate, FormatsUtcInWholeSeconds) {
    // The 999 ms are dropped rather than rounded, so the text shows 17 seconds.
    const Date date =
        sys_days{year{2026} / 12 / 13} + hours{18} + minutes{32} + seconds{17} + milliseconds{999};
    EXPECT_EQ(formatISO8601(date), "2026-12-13T18:32:17Z");
    EXPECT_EQ(formatISO8601(Date{}), "1970-01-01T00:00:00Z");
}

TEST(IsoDate, ParsesZuluOffsetsAndFractions) {
    const Date expected = sys_days{year{2026} / 12 / 13} + hours{18} + minutes{32} + seconds{17};
    EXPECT_EQ(parseISO8601("2026-12-13T18:32:17Z"), expected);
    // Offsets are turned into UTC: 20:32 at +02:00 and 13:02 at −05:30 are both 18:32Z.
    EXPECT_EQ(parseISO8601("2026-12-13T20:32:17+02:00"), expected);
    EXPECT_EQ(parseISO8601("2026-12-13T13:02:17-05:30"), expected);
    // Fractions of a second are parsed and dropped.
    EXPECT_EQ(parseISO8601("2026-12-13T18:32:17.250Z"), expected);
    // Rejects empty text, a missing time or zone, month 13, 30 February, trailing text and a space
    // in place of "T".
    for (const char* text : {"", "2026-12-13", "2026-12-13T18:32:17", "2026-13-01T00:00:00Z",
                             "2026-02-30T00:00:00Z", "2026-12-13T18:32:17Zjunk", "2026-12-13 18:32:17Z"})
        EXPECT_FALSE(parseISO8601(text)) << text;
}

TEST(JsonCoding, DatesAndBytesHaveTheirTextForms) {
    const Date date = sys_days{year{2024} / 2 / 29} + hours{1} + milliseconds{400};
    Json json = date;
    EXPECT_EQ(json, "2024-02-29T01:00:00Z");
    // Reading back gives the date cut to whole seconds, losing the 400 ms.
    EXPECT_EQ(json.get<Date>(), wholeSeconds(date));

    const std::vector<std::uint8_t> bytes{1, 2, 3, 250};
    json = bytes;
    EXPECT_EQ(json, "AQID+g==");
    EXPECT_EQ(json.get<std::vector<std::uint8_t>>(), bytes);
    // Text that is not Base64 throws when read as bytes.
    EXPECT_THROW(Json("%%%").get<std::vector<std::uint8_t>>(), DecodingError);
}

TEST(JsonCoding, StrictAndLenientReading) {
    // A null value counts as missing for valueOr and optional, but required still throws on it.
    const Json object = {{"count", 3}, {"name", "x"}, {"gone", nullptr}};
    EXPECT_EQ(required<int>(object, "count"), 3);
    EXPECT_THROW(required<int>(object, "missing"), DecodingError);
    EXPECT_THROW(required<int>(object, "gone"), DecodingError);
    EXPECT_THROW(required<int>(object, "name"), DecodingError); // wrong type
    EXPECT_EQ(valueOr<int>(object, "missing", 7), 7);
    EXPECT_EQ(valueOr<int>(object, "gone", 7), 7);
    // A present value of the wrong type throws even when a default is given.
    EXPECT_THROW(valueOr<int>(object, "name", 7), DecodingError); // present but unreadable
    EXPECT_EQ(optional<std::string>(object, "name"), "x");
    EXPECT_EQ(optional<std::string>(object, "missing"), std::nullopt);
    // Reading a key from an array rather than an object throws.
    EXPECT_THROW(required<int>(Json::array(), "count"), DecodingError);

    Json written = Json::object();
    // An empty optional writes no key at all.
    putOptional(written, "absent", std::optional<int>{});
    putOptional(written, "present", std::optional<int>{4});
    EXPECT_EQ(written, (Json{{"present", 4}}));
}

TEST(JsonCoding, WholeNumbersAreReadStrictly) {
    // 3.0 is read as an int. 2.5, true, 2^40 (too big for int) and 1e300 are refused as ints.
    const Json object = {{"three", 3.0},     {"fraction", 2.5}, {"flag", true},
                         {"big", 1LL << 40}, {"huge", 1e300},   {"negative", -4}};
    EXPECT_EQ(required<int>(object, "three"), 3);
    EXPECT_EQ(required<std::int64_t>(object, "big"), 1LL << 40);
    EXPECT_EQ(required<int>(object, "negative"), -4);
    for (const char* key : {"fraction", "flag", "big", "huge"})
        EXPECT_THROW(required<int>(object, key), DecodingError) << key;
    // A negative number is refused as unsigned, and a number is refused as a bool.
    EXPECT_THROW(required<std::uint32_t>(object, "negative"), DecodingError);
    EXPECT_THROW(required<bool>(object, "three"), DecodingError);
    EXPECT_EQ(required<double>(object, "fraction"), 2.5);
}

TEST(JsonCoding, EnumerationsUseTheirRawValues) {
    EXPECT_EQ(rawValue(Fruit::pear), "Pear");
    EXPECT_EQ(fromRawValue<Fruit>("Plum"), Fruit::plum);
    // Raw values are matched case-sensitively.
    EXPECT_EQ(fromRawValue<Fruit>("plum"), std::nullopt);
    EXPECT_EQ(allCases<Fruit>(), (std::vector{Fruit::apple, Fruit::pear, Fruit::plum}));
    EXPECT_EQ(Json(Fruit::apple), "Apple");
    EXPECT_EQ(Json("Pear").get<Fruit>(), Fruit::pear);
    EXPECT_THROW(Json("Banana").get<Fruit>(), DecodingError);
}

TEST(JsonCoding, PrettyTextSortsKeysAndRefusesNonFiniteNumbers) {
    const Json json = {{"b", 1}, {"a", {{"path", "a/b"}}}};
    // Keys come out sorted with two-space indents, and "/" is left unescaped.
    EXPECT_EQ(encodePretty(json), "{\n  \"a\": {\n    \"path\": \"a/b\"\n  },\n  \"b\": 1\n}");
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A NaN or infinity nested inside an array is refused when writing.
        EXPECT_THROW(encodePretty(Json{{"nested", Json::array({1.0, bad})}}), EncodingError);
    }
    EXPECT_THROW(parseJson("{\"a\":"), DecodingError);
    // finiteOr returns the fallback for a NaN and the value itself when it is finite.
    EXPECT_EQ(finiteOr(std::nan(""), 2.0), 2.0);
    EXPECT_EQ(finiteOr(1.5, 2.0), 1.5);
}

} // namespace
} // namespace quillmark
