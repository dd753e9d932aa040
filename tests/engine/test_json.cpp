/*
 * Pins down how the JSON wrapper reads loosely written data: names matched without regard to case,
 * numbers narrowed to 32-bit floats, and children reached by position. Each test parses a text
 * into a document and reads values from its root. A failed parse or lookup yields an invalid value
 * that still answers further calls with defaults, so reads can be chained without a check at each
 * step.
 */
#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

TEST(Json, MemberLookupIgnoresCaseAndTakesTheFirstMatch) {
    JsonDoc d = JsonDoc::parse(R"({"Damage": 10, "damage": 99, "DAMAGE": 7, "name": "x", "Name": "y"})");
    ASSERT_TRUE(d.isValid());
    JsonValue r = d.root();
    EXPECT_EQ(r.childCount(), 5u); // duplicates kept
    // Position decides, not spelling: even the exact matches "damage" (99) and "DAMAGE" (7) lose
    // to the first member, 10.
    for (const char* k : {"Damage", "damage", "DAMAGE", "dAmAgE"})
        EXPECT_EQ(r.getInt(k), 10) << k;
    EXPECT_EQ(r.getString("NAME"), "x");
    // One letter too few and one too many: a comparison of prefixes would accept one of them.
    EXPECT_FALSE(r.hasMember("Damag"));
    EXPECT_FALSE(r.hasMember("Damagee"));
}

TEST(Json, NumbersAreFloatsAndEverythingElseReadsAsZero) {
    JsonDoc d = JsonDoc::parse(R"({"f": 2.7, "neg": -2.7, "s": "12", "b": true, "n": null, "a": [1],
        "o": {"x": 1}, "big": 1e300, "huge": -1e40, "third": 0.1, "i": 16777217})");
    JsonValue r = d.root();
    EXPECT_FLOAT_EQ(r.getFloat("f"), 2.7f);
    EXPECT_EQ(r.getInt("f"), 2);
    EXPECT_EQ(r.getInt("neg"), -2); // truncation toward zero
    EXPECT_EQ(r.getFloat("third"), 0.1f);
    EXPECT_EQ(r.getInt("i"), 16777216); // read through a 32-bit float, as the game does
    // The text "12" is not converted, so a member of the wrong type reads just like a missing one.
    for (const char* k : {"s", "n", "a", "o", "missing"}) {
        EXPECT_EQ(r.getFloat(k), 0.0f) << k;
        EXPECT_EQ(r.getInt(k), 0) << k;
    }
    EXPECT_EQ(r.getString("f"), "");
    EXPECT_EQ(r.getString("s"), "12");
    // Huge floats are held at 1e9 so no later cast overflows; ints saturate.
    EXPECT_EQ(r.getFloat("big"), 1e9f);
    EXPECT_EQ(r.getFloat("huge"), -1e9f);
    // Starting from the float held at 1e9 would give 1000000000, which fits an int, so the integer
    // read must saturate from the unclamped number.
    EXPECT_EQ(r.getInt("big"), INT32_MAX); // saturates instead of overflowing
    EXPECT_EQ(r.getInt("huge"), INT32_MIN);
    // NaN fails every range comparison and casting it to int is undefined, so it needs an answer
    // of its own.
    EXPECT_EQ(TruncToInt(NAN), 0);
}

TEST(Json, ChildrenByPositionForArraysAndObjects) {
    JsonDoc d =
        JsonDoc::parse(R"({"head": "skip", "rows": 2, "r1": [1, 2, 3], "r2": {"a": 4, "a": 5, "b": "z"}})");
    JsonValue r = d.root();
    ASSERT_EQ(r.childCount(), 4u);
    EXPECT_EQ(r.childName(2), "r1");
    JsonValue r1 = r.childAt(2), r2 = r.childAt(3);
    ASSERT_TRUE(r1.isArray());
    EXPECT_EQ(r1.childCount(), 3u);
    EXPECT_EQ(r1.childAt(2).asInt(), 3);
    ASSERT_TRUE(r2.isObject());
    EXPECT_EQ(r2.childCount(), 3u);
    EXPECT_EQ(r2.childAt(0).asInt(), 4);
    EXPECT_EQ(r2.childAt(1).asInt(), 5); // the duplicate is a child of its own
    EXPECT_EQ(r2.childAt(2).asFloat(), 0.0f);
    EXPECT_FALSE(r2.childAt(3).isValid());
    EXPECT_EQ(r.childAt(0).childCount(), 0u);
    EXPECT_FALSE(JsonValue().childAt(0).isValid());
    EXPECT_EQ(JsonValue().getInt("x"), 0);
}

TEST(Json, ParseErrorsAreLoggedWithSourceAndOffset) {
    const char* bad[] = {"", "[1, 2", "{\"a\": }", "[1] trailing", "{\"a\": NaN}"};
    for (const char* text : bad) {
        // A fresh capture for each text, so the single expected error belongs to this parse.
        ScopedLogCapture log;
        JsonDoc d = JsonDoc::parse(text, "json/broken.json");
        EXPECT_FALSE(d.isValid()) << text;
        EXPECT_FALSE(d.root().isValid());
        EXPECT_EQ(d.root().childCount(), 0u);
        EXPECT_EQ(log.errorCount(), 1) << text;
        EXPECT_TRUE(log.contains("json/broken.json")) << text;
        EXPECT_TRUE(log.contains("offset")) << text;
    }
    // Deep nesting must not exhaust the stack.
    std::string deep(200000, '[');
    // Both the parse and the destruction of d have to cope with 200000 levels.
    JsonDoc d = JsonDoc::parse(deep + std::string(200000, ']'));
    EXPECT_TRUE(d.isValid());
}

TEST(Json, ParseFileGoesThroughFileUtils) {
    ScopedLogCapture log;
    JsonDoc d = JsonDoc::parseFile("no/such/file.json");
    EXPECT_FALSE(d.isValid());
    EXPECT_TRUE(log.contains("no/such/file.json"));
}
