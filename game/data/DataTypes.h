#pragma once
// Plain rows of the configuration tables. Readers copy a row by value; fields are
// named by the JSON keys they come from. Ints are 32-bit signed, reals 32-bit floats.

#include "engine/base/Geometry.h"

#include <cstdint>

// One row of json/PlayerBullet.json. Rows 0-6 are the main weapons, 7-11 the partners'.
struct sPlayerBulletAtt {
    int32_t id;
    int32_t Type;
    int32_t ResId; // zero-based bullet picture (the file holds it one-based)
    int32_t ResSend;
    int32_t ResAttack;
    int32_t Damage;
    int32_t DamageAdd;
    int32_t DamageMax; // Damage + DamageAdd x LevelAmount
    int32_t LevelAmount;
    float Impact; // 20 when the file gives 0 or less
    float Interval;
    float IntervalSmall;
    float Speed;
    int32_t AmountSmall;
    int32_t LineAmount;
    float LineRange;
};

// The bullet part of an enemy-bullet row, handed to bullet lines and bullets.
struct MonBullet {
    int32_t Pic;
    int32_t PicEffect;
    int32_t PicDead;
    float DeadTime;
    int32_t MoveSpeed;
    float StartBulletInterval;
    float BigInterval;
    float BulletInterval;
    int32_t RandomRange;
    float BulletAngle; // radians (degrees in the file)
    int32_t BulletAmount;
    int32_t Wide;
    int32_t High;
    int32_t damage; // not in the file: the turret's owner sets it in its copy
};

// One row of json/MonBullet.json: a turret.
struct MonTurret {
    int32_t id;
    int32_t Type;
    float SendAngle; // radians (degrees in the file)
    int32_t RotateType;
    int32_t LineType;
    float AngleChange; // radians when LineType is 1, else as read (points)
    int32_t LineAmount;
    float LineAngle;
    int32_t LineAngTimes;
    eng::Vec2 Born;   // keys BornX, BornY
    float LineOffset; // 0 for an odd LineAmount, else AngleChange (as read) x 0.5
    int32_t LineHalf; // LineAmount / 2
    MonBullet Bullet;
};

// One row of json/EnemyAtt.json.
struct EnemyAtt {
    int32_t resID;
    int32_t resDead;
    int32_t ShadowRange;
    int32_t type;
    int32_t attack;
    float impact; // 20 when the file gives 0 or less
    int32_t life;
    int32_t score;
    int32_t gold;
    int32_t turretid;
};

// One row of json/EnemyTeam.json.
struct EnemyTeam {
    int32_t id;
    int32_t amount;
    eng::Vec2 space; // keys x, y: offset from one member to the next
};

// One row of json/MapEnemyAdd.json: multipliers for the level row + 1.
struct MapEnemyAdd {
    float attack;
    float hp;
};

// One row of json/Boss.json.
struct sBossPhase {
    int32_t resID;
    int32_t attack;
    int32_t life;
    int32_t score;
    int32_t gold;
    int32_t TurretAmount; // leading turret ids > 0, at most 4
    int32_t turretId[4];  // keys turretId1 .. turretId4
    int32_t impact;       // 20 when the file gives less than 1
    int32_t move;
    float speed;
};

// Three consecutive rows of json/Boss.json.
struct sBossAtt {
    int32_t bossID;
    int32_t PhaseAmount; // phases with life > 0
    sBossPhase phase[3];
};

// One row of a spawn schedule.
struct EnemyBorn {
    float time;
    int32_t monster; // 1..10000 enemy row monster - 1; above 10000 boss monster - 10001
    int32_t team;    // 0 none, else group row team - 1
    eng::Vec2 star;  // starX, starY
    eng::Vec2 end1;  // endX1, endY1
    eng::Vec2 end2;  // endX2, endY2
    float MoveTime1; // |end1 - star| / speed1 (0 when speed1 <= 0)
    float speed1;
    int32_t frameID1;
    float attack1;   // turret volley interval; 0 or less: the turret's own
    float MoveTime2; // |end2 - end1| / speed2 (0 when speed2 <= 0)
    float speed2;
    int32_t frameID2;
    float attack2;
};

// Built-in hero level row.
struct sLvlRole {
    int32_t nHpBase;
    int32_t nHpAdd;
    int32_t nHpMax; // base + per level x top level
    int32_t nPrice;
    int32_t nValue5;
    uint8_t cLvlMax;
    int32_t nAttBase;
    int32_t nAttAdd;
    int32_t nAttMax;
};

// Built-in partner level row.
struct sLvlNpc {
    int32_t nHpBase;
    int32_t nHpAdd;
    int32_t nHpMax;
    int32_t nValue4;
    uint8_t cLvlMax;
    int32_t nAttBase;
    int32_t nAttAdd;
    int32_t nAttMax;
};

// One skill slot of a rank.
struct sSkillHave {
    int32_t nType; // 0 empty slot
    int32_t nValue;
    int32_t nText; // index into g_szSkillText
};
