// JSON, form, address, date and number helpers; message framing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/form.h"
#include "core/frame_splitter.h"
#include "core/json.h"
#include "core/random.h"

using namespace core;
using namespace std::string_literals;

// Checks the small conversion helpers by comparing inputs with exact expected results, mostly from
// tables. They cover reading loosely typed JSON fields, encoding and decoding forms and request
// addresses, cutting and formatting dates, printing numbers, splitting a stream into messages and
// drawing seeded random numbers. Most are plain functions without state; the splitter, which holds
// an unfinished message between calls, and the random generator, which advances with each draw,
// depend on the order of calls. Malformed input is expected to give an empty result or a defined
// fallback instead of an exception.
TEST(Json, ParseNeverThrows) {
    EXPECT_TRUE(parseJson(R"({"status":true})").has_value());
    EXPECT_TRUE(parseJson(" [1,2] ").has_value());
    for (const char* bad : {"", "{", "status=true", "{\"a\":}", "<html>", "{\"a\":1} trailing"})
        EXPECT_FALSE(parseJson(bad).has_value()) << bad;
}

TEST(Json, NumberAsJsonNumberOrDecimalText) {
    struct Case {
        const char* json;
        std::optional<double> want;
    };
    // Text counts as a number only when it is decimal as a whole, apart from blanks around it: a
    // sign, a bare fraction and an exponent pass, while trailing letters, inner blanks,
    // hexadecimal, a decimal comma, inf and nan do not. Booleans, null and arrays are not
    // converted.
    const std::vector<Case> cases{
        {"12", 12},          {"12.5", 12.5},      {"-3", -3},          {"\"12\"", 12},
        {"\"12.50\"", 12.5}, {"\" 7 \"", 7},      {"\"-3\"", -3},      {"\".5\"", 0.5},
        {"\"1e3\"", 1000},   {"\"+4\"", 4},       {"\"\"", std::nullopt}, {"\"  \"", std::nullopt},
        {"\"abc\"", std::nullopt}, {"\"12abc\"", std::nullopt}, {"\"1 2\"", std::nullopt},
        {"\"inf\"", std::nullopt}, {"\"nan\"", std::nullopt}, {"\"0x1A\"", std::nullopt},
        {"true", std::nullopt},    {"null", std::nullopt},    {"[1]", std::nullopt},
        {"\"12,5\"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(toNumber(Json::parse(c.json)), c.want) << c.json;

    Json obj = Json::parse(R"({"balance":"150.25","win":30,"game_play":12345678901,"x":false})");
    EXPECT_EQ(numberAt(obj, "balance"), 150.25);
    EXPECT_EQ(numberAt(obj, "missing"), std::nullopt);
    // Looking up a key in something that is not an object gives no value, just like a missing key.
    EXPECT_EQ(numberAt(Json::parse("[1]"), "balance"), std::nullopt);
    EXPECT_EQ(textAt(obj, "win"), "30");
    // The number exceeds 32 bits, so it must be printed without narrowing or an exponent.
    EXPECT_EQ(textAt(obj, "game_play"), "12345678901");
    EXPECT_EQ(textAt(obj, "balance"), "150.25");
    EXPECT_EQ(textAt(obj, "x"), std::nullopt);
    EXPECT_EQ(toText(Json(2.5)), "2.5");
}

// A server number turned into a whole number never reaches the cast beyond
// what an int holds.
TEST(Json, BoundedInt) {
    // The fraction is cut toward zero, so -3.7 gives -3, and larger values stop at the bounds.
    // Converting an out-of-range double to int is undefined in C++, so the limits must apply
    // before the cast. NaN compares false with everything and is expected to give the lower bound.
    const std::vector<std::pair<double, int>> table{
        {3.7, 3},   {-3.7, -3}, {1e308, 100}, {-1e308, -100}, {18446744073709551617.0, 100},
        {100, 100}, {-100, -100}, {std::nan(""), -100}, {INFINITY, 100},
    };
    for (const auto& [v, want] : table) EXPECT_EQ(core::boundedInt(v, -100, 100), want) << v;
}

TEST(Json, StatusRules) {
    struct Case {
        const char* json;
        bool isTrue;
        bool isWait;
    };
    // Only the JSON boolean true counts as true; the text "true" and the number 1 do not. The
    // waiting state is the exact lower-case text, and a document that is not an object is neither.
    const std::vector<Case> cases{
        {R"({"status":true})", true, false},   {R"({"status":false})", false, false},
        {R"({"status":"true"})", false, false}, {R"({"status":1})", false, false},
        {R"({"status":"wait"})", false, true},  {R"({"status":"Wait"})", false, false},
        {R"({})", false, false},                {R"([true])", false, false},
        {R"(true)", false, false}};
    for (const auto& c : cases) {
        Json j = Json::parse(c.json);
        EXPECT_EQ(statusIsTrue(j), c.isTrue) << c.json;
        EXPECT_EQ(statusIsWait(j), c.isWait) << c.json;
    }
}

TEST(Form, EncodingAndDecodingRoundTrip) {
    EXPECT_EQ(percentEncode("aZ09-_.~"), "aZ09-_.~");
    // Escapes work on UTF-8 bytes, so é becomes two of them, and a space becomes %20 here, not a
    // plus.
    EXPECT_EQ(percentEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    const FormFields fields{{"uid", "12"}, {"bet_values", "[0,2,0]"}, {"user name", "a+b c&d=é%"}, {"empty", ""}};
    const std::string body = formEncode(fields);
    // In a form body a space is written as a plus, so a real plus has to be escaped as %2B to
    // survive decoding.
    EXPECT_EQ(body, "uid=12&bet_values=%5B0%2C2%2C0%5D&user+name=a%2Bb+c%26d%3D%C3%A9%25&empty=");
    EXPECT_EQ(formDecode(body), fields);
    EXPECT_EQ(formDecode("?api_token=a%2Fb&cookie=0.5"),
              (FormFields{{"api_token", "a/b"}, {"cookie", "0.5"}}));
    // Decoding is lenient: the empty piece between two ampersands is skipped, a name without an
    // equals sign gets an empty value, and broken escapes stay as they were written.
    EXPECT_EQ(formDecode("a=1&&flag&b=%zz%4"), (FormFields{{"a", "1"}, {"flag", ""}, {"b", "%zz%4"}}));
    EXPECT_TRUE(formDecode("").empty());
}

TEST(Form, RequestAddresses) {
    EXPECT_EQ(apiUrl("10.0.0.5", 8080, "credit", QueryForm::Token, "t/k n", 0.25),
              "http://10.0.0.5:8080/api/credit?api_token=t%2Fk%20n");
    // The login form leaves the token out and puts the bare number in the query. Port 80, the
    // default for http, is omitted from the address.
    EXPECT_EQ(apiUrl("host", 80, "login", QueryForm::Login, "ignored", 0.123456789),
              "http://host/api/login?0.123456789");
    EXPECT_EQ(apiUrl("host", 80, "win", QueryForm::TokenCacheBreaker, "abc", 0.5),
              "http://host/api/win?api_token=abc&cookie=0.5");
    EXPECT_EQ(hostUrl("host", 8080, "/downloads/x.apk"), "http://host:8080/downloads/x.apk");
    EXPECT_EQ(hostUrl("host", 80, "/downloads/x.apk"), "http://host/downloads/x.apk");
}

TEST(Dates, GridDateTime) {
    // The hour decides the suffix: from 12 on it is PM, and above 12 it is reduced by 12 without a
    // leading zero, so 18:07:30 becomes 6:07:30PM. Hours up to 12 stay as written, which leaves
    // midnight as 00.
    const std::vector<std::pair<std::string, std::string>> table{
        {"2026-03-05 00:15:00", "05/03/2026 00:15:00AM"},
        {"2026-03-05 09:05:07", "05/03/2026 09:05:07AM"},
        {"2026-03-05 12:00:00", "05/03/2026 12:00:00PM"},
        {"2026-03-05 13:07:09", "05/03/2026 1:07:09PM"},
        {"2026-03-05 18:07:30", "05/03/2026 6:07:30PM"},
        {"2026-12-31 23:59:59", "31/12/2026 11:59:59PM"},
        {"2026-03-05", "05/03/2026"},  // no time: the date alone
        {"2026-03-05 ", "05/03/2026 "},
        {"2026-03-05 14:00:00.5", "05/03/2026 2:00:00.5PM"},  // what follows the seconds kept
        {"2026-3", "/3/2026"},                                 // short: what there is of each part
        {"", ""},
    };
    for (const auto& [in, want] : table) EXPECT_EQ(gridDateTime(in), want) << in;
}

TEST(Dates, ServerCutTwoDigitsAndCalendar) {
    const std::string s = "2026-03-05 18:07:30";
    // Both positions are zero-based and the end is included: characters 11 to 15 are the five of
    // 18:07.
    EXPECT_EQ(serverCut(s, 11, 15), "18:07");
    EXPECT_EQ(serverCut(s, 11, 18), "18:07:30");
    // An end beyond the text is clipped; a start beyond it, or an end before the start, gives an
    // empty text.
    EXPECT_EQ(serverCut(s, 11, 40), "18:07:30");
    EXPECT_EQ(serverCut("2026-03-05 18", 11, 15), "18");
    EXPECT_EQ(serverCut("2026", 11, 15), "");
    EXPECT_EQ(serverCut(s, 5, 4), "");

    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(12), "12");

    struct Month {
        int y, m, days, firstWeekday;
    };
    // Weekdays count from 0 for Sunday. The years 1900 and 2000 separate the century rules: 1900
    // is no leap year, while 2000, divisible by 400, is.
    const std::vector<Month> months{{2026, 3, 31, 0}, {2026, 2, 28, 0}, {2024, 2, 29, 4}, {2000, 2, 29, 2},
                                    {1900, 2, 28, 4}, {2026, 4, 30, 3}, {2026, 12, 31, 2}, {1970, 1, 31, 4}};
    for (const auto& c : months) {
        EXPECT_EQ(daysInMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
        EXPECT_EQ(weekday(c.y, c.m, 1), c.firstWeekday) << c.y << "-" << c.m;
    }
    EXPECT_EQ(weekday(2026, 3, 5), 4);  // a Thursday
}

TEST(Dates, EpochAndIso) {
    auto t = DateTime::parseIso("2026-03-05T18:07:30");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->iso(), "2026-03-05T18:07:30");
    EXPECT_EQ(DateTime::fromEpochMs(t->toEpochMs()).iso(), t->iso());
    EXPECT_EQ(DateTime::fromEpochMs(0).iso(), "1970-01-01T00:00:00");
    // Times before the epoch round down to the earlier second; cutting toward zero would show 1970
    // instead.
    EXPECT_EQ(DateTime::fromEpochMs(-1).iso(), "1969-12-31T23:59:59");
    EXPECT_EQ(t->plusMs(6LL * 3600 * 1000).iso(), "2026-03-06T00:07:30");
    EXPECT_EQ(DateTime::parseIso("2024-02-28T23:59:59")->plusMs(1000).iso(), "2024-02-29T00:00:00");
    // The fields are taken as UTC, so the result does not depend on the time zone of the machine.
    EXPECT_EQ(DateTime::parseIso("2026-03-05T18:07:30")->toEpochMs(), 1772734050000LL);
    // Parsing needs the full form with real calendar values: February 29 is refused in 2026, and
    // so is hour 24.
    for (const char* bad : {"", "2026-03-05", "2026-13-05T00:00:00", "2026-02-29T00:00:00", "2026-03-05T24:00:00",
                            "2026/03/05T00:00:00", "2026-03-05T18:07:3x"})
        EXPECT_FALSE(DateTime::parseIso(bad).has_value()) << bad;
}

TEST(Numbers, ShortestAndTwoDecimals) {
    // Expects the fewest digits that read back as the same double, without an exponent, and no
    // minus sign on zero.
    const std::vector<std::pair<double, std::string>> shortest{
        {12, "12"},       {12.5, "12.5"},   {0.1, "0.1"},         {-3, "-3"},       {0, "0"},
        {-0.0, "0"},      {0.30000000000000004, "0.30000000000000004"}, {1e6, "1000000"},
        {123456789012.0, "123456789012"}, {0.000001, "0.000001"}, {2.5e-3, "0.0025"}};
    for (const auto& [v, want] : shortest) EXPECT_EQ(shortestDecimal(v), want) << want;
    // Rounding follows the stored binary value: 0.125 is an exact tie and goes to the even digit,
    // while 2.675 is stored slightly below and goes down. A negative that rounds to zero loses its
    // sign.
    const std::vector<std::pair<double, std::string>> fixed2{
        {12, "12.00"}, {12.5, "12.50"}, {0.125, "0.12"}, {2.675, "2.67"}, {-0.001, "0.00"}, {1234.567, "1234.57"}};
    for (const auto& [v, want] : fixed2) EXPECT_EQ(twoDecimals(v), want) << want;
}

TEST(FrameSplitter, PartialAndJoinedMessages) {
    FrameSplitter f;
    EXPECT_TRUE(f.feed("{\"a\":").empty());
    EXPECT_EQ(f.partial(), "{\"a\":");
    // A zero byte ends a message. The s suffix keeps those bytes in the string, where a plain
    // literal would be cut at the first. The held beginning is joined with 1} to make the first
    // message.
    EXPECT_EQ(f.feed("1}\0{\"b\":2}\0{\"c\""s),
              (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_EQ(f.partial(), "{\"c\"");
    // The second zero byte in a row encloses nothing, and no empty message is returned for it.
    EXPECT_EQ(f.feed(":3}\0\0"s), (std::vector<std::string>{"{\"c\":3}"}));
    EXPECT_EQ(f.partial(), "");
    f.feed("junk");
    // Without clearing, the held text would become the start of the next message: junkx instead of
    // x.
    f.clear();
    EXPECT_EQ(f.feed("x\0"s), (std::vector<std::string>{"x"}));
}

TEST(Random, SeededFractionsAndBelow) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const double f = a.fraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        EXPECT_EQ(f, b.fraction());
        const int n = a.below(10);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 10);
        // Makes the second generator take the same draw as the first, as otherwise the next
        // fractions would come from different places in the sequence.
        b.below(10);
    }
    EXPECT_EQ(a.below(1), 0);
}
