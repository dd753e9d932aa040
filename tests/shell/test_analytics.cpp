/*
 * Puts a recording sink behind the shared CUmeng object and compares the text of the calls that
 * reach it, then checks a second sink that appends JSON lines to a real file. The CUmeng object
 * outlives a single test, so the fixture sets the sink before and drops it after each one. The
 * fixture does not restore the app key and channel, so a test that changes them has to.
 */
#include "analytics/Umeng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
struct AnalyticsTest : ::testing::Test {
    std::shared_ptr<CRecordingAnalyticsSink> sink = std::make_shared<CRecordingAnalyticsSink>();
    void SetUp() override { GetUmeng()->SetSink(sink); }
    void TearDown() override { GetUmeng()->SetSink(nullptr); }
};
} // namespace

TEST_F(AnalyticsTest, EventsMapToSinkCallsAndUnknownKindsDoNothing) {
    CUmeng* u = GetUmeng();
    u->Init(0);
    u->Init(1);
    u->Init(2);
    u->Init(3);
    // Kinds 0 to 3 give the first four expected entries; 4 must add none.
    u->Init(4);
    u->InMap(5, 0);
    u->InMap(6, 12);
    u->InMap(7, 32);
    u->InMap(8, 1);
    u->GetItem(4, 1234, 1);
    u->GetItem(2, 3, 1);
    u->GetItem(5, 9, 1);
    // Items 0 and 3 reach the sink as 1 and 2, and item 5 leaves no entry.
    u->UseItem(0, 1);
    u->UseItem(3, 2);
    u->UseItem(5, 1);
    u->UseMoney(30000);
    std::vector<std::string> expected = {std::string("start ") + CUmeng::kDefaultAppKey + " " +
                                             CUmeng::kDefaultChannel,
                                         "background",
                                         "foreground",
                                         "end",
                                         "startLevel 0",
                                         "finishLevel 12",
                                         "failLevel 32",
                                         "bonus 1234 1",
                                         "bonus 3 1 1 1",
                                         "use 1 1 0",
                                         "use 2 2 0",
                                         "use 1 1 30000"};
    EXPECT_EQ(sink->calls, expected);
}

TEST_F(AnalyticsTest, SettingsReplaceTheBuiltInKeyAndChannel) {
    std::string key = CUmeng::kDefaultAppKey;
    EXPECT_EQ(key.size(), 24u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    GetUmeng()->SetAppKey("00112233445566778899aabb");
    GetUmeng()->SetChannel("DK");
    GetUmeng()->Init(0);
    // Restored before the assertions, because a failed ASSERT leaves the test at once and would
    // leak the changed key into later tests.
    GetUmeng()->SetAppKey(CUmeng::kDefaultAppKey);
    GetUmeng()->SetChannel(CUmeng::kDefaultChannel);
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0], "start 00112233445566778899aabb DK");
}

TEST(AnalyticsFileSink, AppendsOneJsonLinePerCallWithEscapes) {
    std::string path = ::testing::TempDir() + "analytics_test.log";
    // The sink appends, so a leftover file would break the count of exactly two lines.
    std::remove(path.c_str());
    CJsonLinesAnalyticsSink sink(path);
    sink.StartLevel("7");
    sink.Use("a\"b\n", 1, 2.5);
    std::ifstream in(path);
    std::string l1, l2, l3;
    ASSERT_TRUE(std::getline(in, l1));
    ASSERT_TRUE(std::getline(in, l2));
    EXPECT_FALSE(std::getline(in, l3));
    EXPECT_NE(l1.find("\"event\":\"startLevel\",\"level\":\"7\""), std::string::npos);
    EXPECT_NE(l2.find("\"item\":\"a\\\"b\\u000a\",\"amount\":1,\"price\":2.5"), std::string::npos);
    std::remove(path.c_str());
}
