/*
 * Checks how the engine writes and reads JSON records, using two sample types whose Fields method
 * pairs each key with a member. ToJson and FromJson both rely on that one method, so it settles
 * the keys, their order in the output and where a value lands on reading. Reading is lenient about
 * members and strict about the text: an absent, unknown or wrongly typed member leaves a default
 * in place, while text that is not a complete object gives an error and no value.
 */
#include <gtest/gtest.h>

#include "engine/json/Json.h"

using namespace engine;

namespace {

// Used as a member of Sample, to show that a type with its own Fields method nests.
struct Status {
    std::string status = "none";
    int count = 2;

    void Fields(JsonFields& json) {
        json("status", status);
        json("count", count);
    }
    bool operator==(const Status&) const = default;
};

// Defaults are not zero/empty, so a reader that resets a field instead of keeping it shows.
struct Sample {
    int coins = 10;
    float speed = 1.5f;
    bool open = true;
    std::string name = "guest";
    std::vector<int> skins{0, 1, 2};
    std::vector<std::string> items{"Fireball"};
    Status inner;

    void Fields(JsonFields& json) {
        json("coins", coins);
        json("speed", speed);
        json("open", open);
        json("name", name);
        json("skins", skins);
        json("items", items);
        json("inner", inner);
    }
    bool operator==(const Sample&) const = default;
};

TEST(JsonRecord, WritesEveryFieldInOrderAndReadsItBack) {
    Sample s;
    // Written as a subtraction because 2147483648 does not fit an int, so a plain negated literal
    // would have a wider type.
    s.coins = -2147483647 - 1;
    s.speed = 0.1f;
    s.open = false;
    s.name = "لاعب 🔥 \"quoted\"";
    s.skins = {3, -1, 2147483647};
    s.items = {"Heal", "", "رعد"};
    s.inner = {"ok", 0};

    const std::string text = ToJson(s);
    // The float appears as 0.1, not with the extra digits it has when widened to double. Letters
    // beyond ASCII stay as they are; only the quotes are escaped.
    EXPECT_EQ(text, "{\"coins\":-2147483648,\"speed\":0.1,\"open\":false,\"name\":\"لاعب 🔥 \\\"quoted\\\"\","
                    "\"skins\":[3,-1,2147483647],\"items\":[\"Heal\",\"\",\"رعد\"],"
                    "\"inner\":{\"status\":\"ok\",\"count\":0}}");

    const JsonResult<Sample> back = FromJson<Sample>(text);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(back.error.empty());
    EXPECT_EQ(*back, s);

    // Empty lists are written too, as empty arrays, and read back as empty.
    Sample empty;
    // The defaults hold elements, so an empty array must replace them on reading, unlike an absent
    // member.
    empty.skins.clear();
    empty.items.clear();
    EXPECT_NE(ToJson(empty).find("\"skins\":[],\"items\":[]"), std::string::npos);
    EXPECT_EQ(*FromJson<Sample>(ToJson(empty)), empty);
}

TEST(JsonRecord, AbsentAndUnknownMembersLeaveDefaults) {
    const JsonResult<Sample> none = FromJson<Sample>("{}");
    ASSERT_TRUE(none) << none.error;
    EXPECT_EQ(*none, Sample{});

    // The coins inside the unknown "extra" object must not reach the outer field: the result is 5,
    // not 99. The inner object is merged too: count becomes 7 and status stays "none".
    const JsonResult<Sample> some = FromJson<Sample>(
        R"({"extra":{"coins":99},"coins":5,"zzz":[1,2],"inner":{"count":7,"other":true},"Name":"caps"})");
    ASSERT_TRUE(some) << some.error;
    Sample expected;
    expected.coins = 5;
    expected.inner.count = 7;
    EXPECT_EQ(*some, expected); // keys match exactly: "Name" is not "name"
}

TEST(JsonRecord, WrongTypedMembersKeepTheirDefaults) {
    struct Case {
        const char* text;
        Sample expected;
    };
    auto with = [](auto change) {
        Sample s;
        change(s);
        return s;
    };
    // An expected value of {} is a Sample with its defaults. A wrong member inside the inner
    // object costs only itself: count keeps 2 while status still becomes "set". A list, by
    // contrast, is taken whole or not at all.
    const Case cases[] = {
        {R"({"coins":"5"})", {}},
        {R"({"coins":1.5})", {}},
        {R"({"coins":3000000000})", {}}, // beyond 32 bits
        {R"({"coins":-3000000000})", {}},
        {R"({"coins":true})", {}},
        {R"({"coins":null})", {}},
        {R"({"speed":"fast"})", {}},
        {R"({"open":1})", {}},
        {R"({"name":5})", {}},
        {R"({"name":["a"]})", {}},
        {R"({"skins":[1,"2"]})", {}}, // one bad element: the whole list keeps its default
        {R"({"skins":[1,2.5]})", {}},
        {R"({"skins":{"0":1}})", {}},
        {R"({"items":["a",1]})", {}},
        {R"({"items":"a"})", {}},
        {R"({"inner":"ok"})", {}},
        {R"({"inner":{"count":"7","status":"set"}})", with([](Sample& s) { s.inner.status = "set"; })},
        // A wrong member does not stop the others from being read.
        {R"({"coins":"x","name":"Ali","speed":3})", with([](Sample& s) {
             s.name = "Ali";
             s.speed = 3; // an integer is a number for a float field
         })},
    };
    for (const Case& c : cases) {
        const JsonResult<Sample> r = FromJson<Sample>(c.text);
        // A wrong type is no error: the result still holds a value.
        ASSERT_TRUE(r) << c.text << ": " << r.error;
        EXPECT_EQ(*r, c.expected) << c.text;
    }
}

TEST(JsonRecord, TextThatIsNotAJsonObjectIsAnError) {
    const char* const cases[] = {
        "",
        "not json",
        "<html>502 Bad Gateway</html>",
        R"({"coins":5)",
        R"({"coins":5,})",
        R"({"PasswordPlayer":"hunter2" "coins":1})",
        "[1,2]",
        "42",
        "null",
        R"("text")",
    };
    for (const char* text : cases) {
        const JsonResult<Sample> r = FromJson<Sample>(text);
        EXPECT_FALSE(r) << text;
        EXPECT_FALSE(r.value.has_value()) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        // The reason never quotes the text: a reply may hold a password.
        EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;
    }
    // Valid JSON of another kind is refused too, and the reason names the kind found.
    EXPECT_NE(FromJson<Sample>("[1,2]").error.find("array"), std::string::npos);
}

TEST(JsonRecord, BytesThatAreNotUtf8AreReplacedNotThrown) {
    Sample s;
    // The literal is split because a hex escape takes as many hex digits as follow, and c is one
    // of them.
    s.name = std::string("ab\xff\xfe") + "c";
    std::string text;
    ASSERT_NO_THROW(text = ToJson(s));
    const JsonResult<Sample> back = FromJson<Sample>(text);
    ASSERT_TRUE(back) << back.error;
    // Each of the two bad bytes turns into one replacement character, U+FFFD, which is EF BF BD in
    // UTF-8.
    EXPECT_EQ(back->name, "ab\xEF\xBF\xBD\xEF\xBF\xBD"
                          "c");
}

} // namespace
