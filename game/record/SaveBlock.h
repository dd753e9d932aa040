#pragma once
// The player record's stored block: 224 bytes, a raw little-endian image. The
// layout is the storage format; never reorder or resize a field.

#include <bit>
#include <cstddef>
#include <cstdint>

struct sSaveBlock {
    int32_t nMoney;
    int32_t nDiamond;
    int32_t nRank;
    uint8_t cLevelState[32]; // level n at index n - 1: 0 locked, 1 open, 2..4 open with 1..3 stars
    uint8_t cGunLevel[7];    // 0 not owned, else the level
    uint8_t cRoleLevel[5];
    uint8_t cNpcLevel[5];
    uint8_t cRoleChoose;
    uint8_t cGunChoose;
    uint8_t cSkillHave[39]; // rank r slot s at 3r + s; nonzero learned
    uint8_t cSkillPoint;
    uint8_t cReserved103;
    int32_t nDayDate;
    uint8_t cDayCount;
    uint8_t cReserved109[3];
    int32_t nItem[4]; // 0 revive, 1 invincibility, 2 first aid, 3 bomb
    uint8_t cTeachStep;
    uint8_t cTeachOther;
    uint8_t cReserved130;
    char szName[32]; // UTF-8, zero-padded
    char szMac[32];
    uint8_t cReserved195;
    int32_t nBestScore;
    int32_t nLastRank;
    uint8_t cReserved204[12];
    uint8_t cLevelReward[4];
    uint8_t cScoreReward[4];
};

static_assert(std::endian::native == std::endian::little, "the stored block is a little-endian image");
static_assert(sizeof(sSaveBlock) == 224);
static_assert(offsetof(sSaveBlock, nMoney) == 0);
static_assert(offsetof(sSaveBlock, nDiamond) == 4);
static_assert(offsetof(sSaveBlock, nRank) == 8);
static_assert(offsetof(sSaveBlock, cLevelState) == 12);
static_assert(offsetof(sSaveBlock, cGunLevel) == 44);
static_assert(offsetof(sSaveBlock, cRoleLevel) == 51);
static_assert(offsetof(sSaveBlock, cNpcLevel) == 56);
static_assert(offsetof(sSaveBlock, cRoleChoose) == 61);
static_assert(offsetof(sSaveBlock, cGunChoose) == 62);
static_assert(offsetof(sSaveBlock, cSkillHave) == 63);
static_assert(offsetof(sSaveBlock, cSkillPoint) == 102);
static_assert(offsetof(sSaveBlock, cReserved103) == 103);
static_assert(offsetof(sSaveBlock, nDayDate) == 104);
static_assert(offsetof(sSaveBlock, cDayCount) == 108);
static_assert(offsetof(sSaveBlock, cReserved109) == 109);
static_assert(offsetof(sSaveBlock, nItem) == 112);
static_assert(offsetof(sSaveBlock, cTeachStep) == 128);
static_assert(offsetof(sSaveBlock, cTeachOther) == 129);
static_assert(offsetof(sSaveBlock, cReserved130) == 130);
static_assert(offsetof(sSaveBlock, szName) == 131);
static_assert(offsetof(sSaveBlock, szMac) == 163);
static_assert(offsetof(sSaveBlock, cReserved195) == 195);
static_assert(offsetof(sSaveBlock, nBestScore) == 196);
static_assert(offsetof(sSaveBlock, nLastRank) == 200);
static_assert(offsetof(sSaveBlock, cReserved204) == 204);
static_assert(offsetof(sSaveBlock, cLevelReward) == 216);
static_assert(offsetof(sSaveBlock, cScoreReward) == 220);
