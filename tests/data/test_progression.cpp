/*
 * Checks how star totals and learned skills turn into ranks and bonuses, and pins the built-in
 * number and text tables. The fixture tests share one record and one set of tables: a test writes
 * level or skill bytes straight into the record, then asks the tables, which read them back
 * through the installed progress object. One test swaps that object for a fake and for null, then
 * puts the record's own back. The text tests at the end need neither record nor fixture.
 */
#include "DataTestUtil.h"

#include "data/GameData.h"
#include "data/GameGeometry.h"
#include "data/GameText.h"
#include "data/PlayerProgress.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "record/SaveData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class Progression : public ::testing::Test {
protected:
    // The writable path moves to the temporary folder before the store is reset and the record
    // fetched, so the record is built on the test's own folder and not on the user's data.
    void SetUp() override {
        DestroySaveData();
        m_savedPath = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setWritablePath(m_dir.path());
        eng::KeyValueStore::resetInstance();
        m_save = GetSaveData();
        ScopedAssetRoot none(m_dir.path()); // no tables needed: the built-in ones are what counts
        eng::ScopedLogCapture quiet;
        m_data = std::make_unique<CGameData>();
    }
    // Runs while the writable path still points at the temporary folder; the old path returns only
    // once the record and the store instance are gone.
    void TearDown() override {
        m_data.reset();
        DestroySaveData();
        eng::KeyValueStore::resetInstance();
        eng::FileUtils::instance().setWritablePath(m_savedPath);
    }
    TempDir m_dir;
    std::string m_savedPath;
    CSaveData* m_save = nullptr;
    std::unique_ptr<CGameData> m_data;
};

} // namespace

TEST_F(Progression, RankFromStars) {
    // The pairs sit on both sides of a threshold: 62 stars is still rank 8 and 63 is rank 9, 107
    // is rank 11 and 108 is rank 12. Negative totals stay at rank 0 and totals past the last
    // threshold at rank 12.
    const struct {
        int stars, rank;
    } cases[] = {{-5, 0}, {0, 0},  {2, 0},   {3, 1},    {6, 1},    {7, 2},
                 {62, 8}, {63, 9}, {96, 11}, {107, 11}, {108, 12}, {999, 12}};
    for (auto c : cases)
        EXPECT_EQ(m_data->GetLevelByStar(c.stars), c.rank) << c.stars;
    EXPECT_EQ(m_data->m_nRankStar[12], 108);
    EXPECT_EQ(m_data->m_nRankStarAdd[10], 14);
}

TEST_F(Progression, StarsWithinTheCurrentRank) {
    std::memset(m_save->cLevelState, 0, sizeof m_save->cLevelState);
    // 20 stars: 6 levels at 3 stars and one at 2.
    for (int i = 0; i < 6; ++i)
        m_save->cLevelState[i] = 4;
    // A level byte is one more than its stars, so 4 means three and 3 means two: 6 * 3 + 2 = 20.
    m_save->cLevelState[6] = 3;
    ASSERT_EQ(m_save->UpdataStarAmount(), 20);
    EXPECT_EQ(m_data->GetNowLvlHaveStar(), 2); // 20 - 18
    m_save->cLevelState[6] = 1;
    EXPECT_EQ(m_data->GetNowLvlHaveStar(), 0); // 18: just promoted
    // 214 stars is past the last threshold of 108, where the answer is 0 and not the surplus of
    // 106.
    m_save->cLevelState[0] = 200;              // a record byte can say anything: 199 + 15 stars
    EXPECT_EQ(m_data->GetNowLvlHaveStar(), 0);
}

TEST_F(Progression, LearnedSkillBonuses) {
    EXPECT_EQ(m_data->GetTypeAdd(2), 0);
    // The flags are one flat array with three slots to a rank, indexed rank * 3 + slot.
    m_save->cSkillHave[0 * 3 + 0] = 1; // rank 0 slot 0: type 2, 5
    m_save->cSkillHave[1 * 3 + 0] = 1; // rank 1 slot 0: type 2, 5
    EXPECT_EQ(m_data->GetTypeAdd(2), 10);
    // The summed points are read as a percentage: 5 + 5 = 10 gives 0.1.
    EXPECT_FLOAT_EQ(m_data->GetTypePerAdd(2), 0.1f);
    m_save->cSkillHave[2 * 3 + 1] = 1; // rank 2 slot 1: the 5000 gold reward, type 1
    for (int type = 2; type <= 6; ++type)
        EXPECT_EQ(m_data->GetTypeAdd(type), type == 2 ? 10 : 0) << type;
    EXPECT_EQ(m_data->GetTypeAdd(1), 5000);
    m_save->cSkillHave[0 * 3 + 2] = 1; // an empty slot learned counts for nothing
    EXPECT_EQ(m_data->GetTypeAdd(0), 0);
}

// The tables read whichever progress is installed (the record installs its own
// before main), and read none, without failing, where no record is linked in.
TEST_F(Progression, BonusesFollowTheInstalledProgress) {
    struct FakeProgress : IPlayerProgress {
        int UpdataStarAmount() const override { return 20; }
        // Slot 0 of ranks 0 and 1 gives 5 + 5 = 10, the same sum as with real record bytes.
        bool SkillHave(int rank, int slot) const override { return rank <= 1 && slot == 0; }
    } fake;
    // Kept so that it can be reinstalled: the fake lives on this test's stack and must not stay
    // installed after it.
    const IPlayerProgress* record = GetPlayerProgress();
    ASSERT_NE(record, nullptr);
    SetPlayerProgress(&fake);
    EXPECT_EQ(m_data->GetNowLvlHaveStar(), 2);
    EXPECT_EQ(m_data->GetTypeAdd(2), 10);
    SetPlayerProgress(nullptr);
    {
        eng::ScopedLogCapture quiet;
        EXPECT_EQ(m_data->GetNowLvlHaveStar(), 0);
        EXPECT_EQ(m_data->GetTypeAdd(2), 0);
        EXPECT_FLOAT_EQ(m_data->GetTypePerAdd(4), 0.0f);
    }
    SetPlayerProgress(record);
    // A sum of 5 shows the record is being read again, since the fake would give 10.
    m_save->cSkillHave[0] = 1;
    EXPECT_EQ(m_data->GetTypeAdd(2), 5);
}

TEST_F(Progression, BuiltInTables) {
    EXPECT_EQ(m_data->m_LvlRole[3].nHpMax, 2400);
    EXPECT_EQ(m_data->m_LvlRole[0].nAttMax, 150);
    EXPECT_EQ(m_data->m_LvlRole[4].cLvlMax, 80);
    EXPECT_EQ(m_data->m_LvlNpc[1].nAttMax, 1300);
    EXPECT_EQ(m_data->m_LvlNpc[0].nHpMax, 1750);
    // Texts follow the type when the table gives none.
    EXPECT_EQ(m_data->m_SkillHave[0][0].nText, 1);
    EXPECT_EQ(m_data->m_SkillHave[4][0].nText, 5);
    EXPECT_EQ(m_data->m_SkillHave[9][0].nText, 8);
    EXPECT_EQ(m_data->m_SkillHave[12][1].nValue, 40000);
    EXPECT_EQ(m_data->m_SkillHave[11][2].nType, 0);
    // A slot counts as filled when its type is not 0.
    int slots = 0;
    for (auto& rank : m_data->m_SkillHave)
        for (auto& s : rank)
            slots += s.nType != 0;
    EXPECT_EQ(slots, 30);
}

TEST(GameText, TablesByteForByte) {
    EXPECT_STREQ(g_szRankName[0], "下士");
    EXPECT_STREQ(g_szRankName[12], "司令");
    EXPECT_STREQ(g_szGunName[3], "G3突击步枪");
    EXPECT_STREQ(g_szNpcInfo[2], g_szNpcInfo[4]);
    EXPECT_STREQ(g_szSkillText[1], "获得金币增加5%。");
    EXPECT_STREQ(g_szMoneyText[1], "升级成功\n血量提升");
    EXPECT_STREQ(g_szMoneyText[3], " \n ");
    EXPECT_STREQ(GetHuoDongText(7), "完成关卡模式8关，赠送金币10000");
    EXPECT_STREQ(GetHuoDongText(14), "无尽模式获得650000游戏积分，赠送金币100000+道具复活一个");
    // 6 and 15 lie just outside the numbers that have a text, 7 to 14 being the ends checked
    // above; they give an empty string, not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(GetHuoDongText(6), "");
    EXPECT_STREQ(GetHuoDongText(15), "");
    EXPECT_EQ(std::strlen(g_szRoleName[0]), 12u); // four 3-byte characters
    EXPECT_EQ(g_rectDesign, eng::Rect(0, 0, 480, 800));
    EXPECT_EQ(g_ptCenter, eng::Vec2(240, 400));
}
