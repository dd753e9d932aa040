/*
 * Loads the game's configuration tables from JSON into fixed-size arrays, builds the hero, partner
 * and rank tables from constants, and answers lookups on both. GetGameData creates one shared
 * object on first use, and its constructor fills everything. A table loader clears its array,
 * opens the file through OpenTable and copies rows until the file or the array ends, so a file
 * that fails to open leaves zeros. The spawn schedule depends on g_nMapChoose, and MapScore is
 * computed last because it reads the schedule, enemy, team and boss tables. Rank and skill queries
 * combine the constants with the player's current progress.
 */
#include "data/GameData.h"

#include "data/Globals.h"
#include "data/PlayerProgress.h"
#include "data/Saturate.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using eng::JsonDoc;
using eng::JsonValue;

namespace {

// Owned here: GetGameData sets it, and the destructor resets it to null.
CGameData* s_pGameData = nullptr;

constexpr float kPiF = 3.1415927f;

// Turret angles come in degrees and are kept in radians; 90 becomes about 1.5708.
float DegToRad(float deg) {
    return deg / 180.0f * kPiF;
}

// Leg time; a speed of 0 or less would give an infinite or negative time, so the
// leg takes no time instead.
float LegTime(eng::Vec2 from, eng::Vec2 to, float speed) {
    // The negated test also catches a NaN speed, which a plain "speed <= 0" would let through to
    // the division.
    if (!(speed > 0.0f)) return 0.0f;
    // From (0, 0) to (30, 40) at speed 10 the distance is 50, so the leg takes 5.
    float dx = to.x - from.x, dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy) / speed;
}

// The record's progress. A program without a player record reads no stars and
// no learned skill (told once).
const IPlayerProgress* Progress() {
    // Fetched on each call and not cached, so a record that is set later is picked up. Callers
    // must handle null.
    const IPlayerProgress* progress = GetPlayerProgress();
    static bool s_bTold = false;
    if (!progress && !s_bTold) {
        eng::LogError("tables: no player record to read stars and skills from; both read as none");
        s_bTold = true;
    }
    return progress;
}

// Reports only; the caller's own loop bound or break does the cutting.
void LogDropped(const char* path, size_t rows, int capacity) {
    eng::LogError("%s: %zu rows, only the first %d fit the table; the rest are ignored", path, rows,
                  capacity);
}

} // namespace

// The pointer is set only after the constructor has returned. Code reached from the constructor,
// such as a table loader, must therefore use its own members: calling this function from there
// would start building another object.
CGameData* GetGameData() {
    if (!s_pGameData) s_pGameData = new CGameData();
    return s_pGameData;
}

// Deleting null does nothing, so a call without an object is harmless. The destructor clears the
// pointer, so a later GetGameData builds and loads a new object; pointers to rows of the old one
// are then dangling.
void DestroyGameData() {
    delete s_pGameData;
}

// InitLvlData and InitSkill use constants only. InitAllData reads the files and can be run again
// by itself, since it leaves the level and skill tables alone.
CGameData::CGameData() {
    InitLvlData();
    InitSkill();
    InitAllData();
}

CGameData::~CGameData() {
    // The check keeps the destruction of some other instance from dropping the shared one.
    if (s_pGameData == this) s_pGameData = nullptr;
}

// Zeroes the file-based tables, their counts, the drop chances and MapScore. The constant tables
// of InitLvlData and InitSkill are not touched, because InitAllData would not rebuild them.
void CGameData::ClearTables() {
    std::fill(std::begin(m_MonTurret), std::end(m_MonTurret), MonTurret{});
    m_nMonTurretCount = 0;
    std::fill(std::begin(m_MapEnemyAdd), std::end(m_MapEnemyAdd), MapEnemyAdd{});
    std::fill(std::begin(m_EnemyTeam), std::end(m_EnemyTeam), EnemyTeam{});
    m_nEnemyTeamCount = 0;
    std::fill(std::begin(m_EnemyAtt), std::end(m_EnemyAtt), EnemyAtt{});
    m_nEnemyAttCount = 0;
    std::fill(std::begin(m_BossAtt), std::end(m_BossAtt), sBossAtt{});
    m_nBossCount = 0;
    std::fill(std::begin(m_PlayerBullet), std::end(m_PlayerBullet), sPlayerBulletAtt{});
    m_nPlayerBulletCount = 0;
    for (auto& row : m_fDropChance)
        std::fill(std::begin(row), std::end(row), 0.0f);
    std::fill(std::begin(m_EnemyBorn), std::end(m_EnemyBorn), EnemyBorn{});
    m_nEnemyBornCount = 0;
    MapScore = 0;
}

// Reloads everything that comes from files. The loaders may run in a different order among
// themselves, except that LoadMapScore must follow LoadMapBorn, LoadEnemyTeam, LoadEnemyAtt and
// LoadBossAtt, whose tables it adds up.
void CGameData::InitAllData() {
    ClearTables();
    LoadMapAdd();
    LoadMapBorn();
    LoadEnemyTeam();
    LoadEnemyAtt();
    LoadBossAtt();
    LoadMonBullet();
    LoadPlayerBullet();
    LoadMapScore();
    for (auto& row : m_fDropChance)
        std::fill(std::begin(row), std::end(row), 1.0f);
}

// A file that cannot be read yields a default-constructed document, which OpenTable reports with
// the same message as bad JSON. The path is also handed to the parser.
JsonDoc CGameData::JsonLoad(const char* path) {
    std::string text;
    if (!eng::FileUtils::instance().readFile(path, text)) return JsonDoc();
    return JsonDoc::parse(text, path);
}

// Opens one table and returns true only when its root can be walked by position. Both results go
// into the caller's variables, so the document stays alive while the caller's loop reads its rows.
// On false the caller returns at once, with the table it has just cleared.
bool CGameData::OpenTable(const char* path, JsonDoc& doc, JsonValue& rows) {
    doc = JsonLoad(path);
    rows = doc.root();
    if (!doc.isValid()) {
        eng::LogError("table %s not loaded: the file is missing or not valid JSON; the table stays empty",
                      path);
        return false;
    }
    // An object is accepted as well as an array because the loaders step through children by index
    // and do not look at the keys of the rows.
    if (!rows.isArray() && !rows.isObject()) {
        eng::LogError(
            "table %s not loaded: its root is neither an array nor an object; the table stays empty", path);
        return false;
    }
    return true;
}

// Rows keep their file order, and that position is what identifies a weapon; the id field is
// stored but plays no part in placing the row.
void CGameData::LoadPlayerBullet() {
    const char* path = "json/PlayerBullet.json";
    std::fill(std::begin(m_PlayerBullet), std::end(m_PlayerBullet), sPlayerBulletAtt{});
    m_nPlayerBulletCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    if (n > static_cast<size_t>(kPlayerBulletMax)) LogDropped(path, n, kPlayerBulletMax);
    // The count doubles as the index of the row being written and goes up only once that row is
    // complete.
    for (size_t i = 0; i < n && m_nPlayerBulletCount < kPlayerBulletMax; ++i) {
        JsonValue r = rows.childAt(i);
        sPlayerBulletAtt& b = m_PlayerBullet[m_nPlayerBulletCount];
        b.id = r.getInt("id");
        b.Type = r.getInt("Type");
        // The file counts pictures from 1, so 1 becomes 0. Widening to 64 bits before the
        // subtraction keeps the smallest 32-bit value from overflowing, and the result is then
        // clamped back into range.
        b.ResId = SaturateToInt32(int64_t{r.getInt("ResId")} - 1);
        b.ResSend = r.getInt("ResSend");
        b.ResAttack = r.getInt("ResAttack");
        b.Damage = r.getInt("Damage");
        b.DamageAdd = r.getInt("DamageAdd");
        b.LevelAmount = r.getInt("LevelAmount");
        b.Impact = r.getFloat("Impact");
        b.Interval = r.getFloat("Interval");
        b.Speed = r.getFloat("Speed");
        b.IntervalSmall = r.getFloat("IntervalSmall");
        b.AmountSmall = r.getInt("AmountSmall");
        b.LineAmount = r.getInt("LineAmount");
        b.LineRange = r.getFloat("LineRange");
        // Needs Damage, DamageAdd and LevelAmount to be read already. Damage 10 with 2 more per
        // level over 5 levels gives 20. Note the argument order: base, levels, amount per level.
        b.DamageMax = SaturatedLevelled(b.Damage, b.LevelAmount, b.DamageAdd);
        if (b.Impact <= 0.0f) b.Impact = 20.0f;
        ++m_nPlayerBulletCount;
    }
}

// Fills the turret table, with the bullet settings of a row nested in its turret. Angles are
// converted only after the derived fields have been taken from the raw values.
void CGameData::LoadMonBullet() {
    const char* path = "json/MonBullet.json";
    std::fill(std::begin(m_MonTurret), std::end(m_MonTurret), MonTurret{});
    m_nMonTurretCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    if (n > static_cast<size_t>(kMonTurretMax)) LogDropped(path, n, kMonTurretMax);
    // A turret's place in the file matters: GetMonTurretRow finds turret 1 in the first row,
    // whatever the id column says.
    for (size_t i = 0; i < n && m_nMonTurretCount < kMonTurretMax; ++i) {
        JsonValue r = rows.childAt(i);
        MonTurret& t = m_MonTurret[m_nMonTurretCount];
        t.id = r.getInt("id");
        t.Type = r.getInt("Type");
        t.SendAngle = r.getFloat("SendAngle");
        t.RotateType = r.getInt("RotateType");
        t.LineType = r.getInt("LineType");
        t.AngleChange = r.getFloat("AngleChange");
        t.LineAmount = r.getInt("LineAmount");
        t.LineAngle = r.getFloat("LineAngle");
        t.LineAngTimes = r.getInt("LineAngTimes");
        t.Born = eng::Vec2(r.getFloat("BornX"), r.getFloat("BornY"));
        MonBullet& b = t.Bullet;
        b.Pic = r.getInt("Pic");
        b.PicEffect = r.getInt("PicEffect");
        b.PicDead = r.getInt("PicDead");
        b.DeadTime = r.getFloat("DeadTime");
        b.MoveSpeed = r.getInt("MoveSpeed");
        b.StartBulletInterval = r.getFloat("StartBulletInterval");
        b.BigInterval = r.getFloat("BigInterval");
        b.BulletInterval = r.getFloat("BulletInterval");
        b.RandomRange = r.getInt("RandomRange");
        b.BulletAngle = r.getFloat("BulletAngle");
        b.BulletAmount = r.getInt("BulletAmount");
        b.Wide = r.getInt("Wide");
        b.High = r.getInt("High");
        b.damage = 0;
        // Derived from the values as read, before any conversion. A negative odd
        // count leaves remainder -1 and counts as even.
        t.LineOffset = t.LineAmount % 2 == 1 ? 0.0f : t.AngleChange * 0.5f;
        // With 4 lines and an AngleChange of 10, LineOffset is 5 and LineHalf is 2. With 3 lines
        // they are 0 and 1, as integer division drops the remainder.
        t.LineHalf = t.LineAmount / 2;
        t.SendAngle = DegToRad(t.SendAngle);
        b.BulletAngle = DegToRad(b.BulletAngle);
        // This must come after LineOffset, which is taken from the value as read. For other line
        // types AngleChange is a distance and must not be scaled.
        if (t.LineType == 1) t.AngleChange = DegToRad(t.AngleChange);
        ++m_nMonTurretCount;
    }
}

// Schedule rows refer to enemies by position: monster 1 is the first row here, so inserting a row
// in the middle of the file shifts the enemies after it.
void CGameData::LoadEnemyAtt() {
    const char* path = "json/EnemyAtt.json";
    std::fill(std::begin(m_EnemyAtt), std::end(m_EnemyAtt), EnemyAtt{});
    m_nEnemyAttCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    if (n > static_cast<size_t>(kEnemyAttMax)) LogDropped(path, n, kEnemyAttMax);
    for (size_t i = 0; i < n && m_nEnemyAttCount < kEnemyAttMax; ++i) {
        JsonValue r = rows.childAt(i);
        EnemyAtt& e = m_EnemyAtt[m_nEnemyAttCount];
        e.resID = r.getInt("resID");
        e.resDead = r.getInt("resDead");
        e.type = r.getInt("type");
        e.attack = r.getInt("attack");
        e.impact = r.getFloat("impact");
        e.life = r.getInt("life");
        e.score = r.getInt("score");
        e.gold = r.getInt("gold");
        e.turretid = r.getInt("turretid");
        e.ShadowRange = r.getInt("ShadowRange");
        // An absent or non-positive impact gets the same default of 20 that player bullets and
        // boss phases use.
        if (e.impact <= 0.0f) e.impact = 20.0f;
        ++m_nEnemyAttCount;
    }
}

// Like enemies, teams are looked up by position and not by id, so team 1 in a schedule row means
// the first row of this file.
void CGameData::LoadEnemyTeam() {
    const char* path = "json/EnemyTeam.json";
    std::fill(std::begin(m_EnemyTeam), std::end(m_EnemyTeam), EnemyTeam{});
    m_nEnemyTeamCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    if (n > static_cast<size_t>(kEnemyTeamMax)) LogDropped(path, n, kEnemyTeamMax);
    for (size_t i = 0; i < n && m_nEnemyTeamCount < kEnemyTeamMax; ++i) {
        JsonValue r = rows.childAt(i);
        EnemyTeam& t = m_EnemyTeam[m_nEnemyTeamCount];
        t.id = r.getInt("id");
        t.amount = r.getInt("amount");
        t.space = eng::Vec2(r.getFloat("x"), r.getFloat("y"));
        ++m_nEnemyTeamCount;
    }
}

// Rows are stored straight at their file index and no count is kept. Levels beyond the end of a
// short file keep multipliers of 0.
void CGameData::LoadMapAdd() {
    const char* path = "json/MapEnemyAdd.json";
    std::fill(std::begin(m_MapEnemyAdd), std::end(m_MapEnemyAdd), MapEnemyAdd{});
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    // This table is cut at its capacity by design (one row per level).
    if (n > static_cast<size_t>(kMapEnemyAddMax))
        eng::LogWarning("%s: %zu rows, only the first %d are levels; the rest are ignored", path, n,
                        kMapEnemyAddMax);
    for (size_t i = 0; i < n && i < static_cast<size_t>(kMapEnemyAddMax); ++i) {
        JsonValue r = rows.childAt(i);
        m_MapEnemyAdd[i].attack = r.getFloat("attack");
        m_MapEnemyAdd[i].hp = r.getFloat("hp");
    }
}

// Folds three consecutive rows into one boss, one row per phase. Row 4, counted from 0, is
// therefore phase 1 of boss 1.
void CGameData::LoadBossAtt() {
    const char* path = "json/Boss.json";
    // Rows add phases to a boss, so a reload must start from empty bosses.
    std::fill(std::begin(m_BossAtt), std::end(m_BossAtt), sBossAtt{});
    m_nBossCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    // The capacity is counted in file rows here, three to a boss, so that the logged numbers match
    // the file.
    constexpr size_t kRowMax = static_cast<size_t>(kBossMax) * 3;
    if (n > kRowMax) LogDropped(path, n, static_cast<int>(kRowMax));
    int phase = 0;
    for (size_t i = 0; i < n && m_nBossCount < kBossMax; ++i) {
        JsonValue r = rows.childAt(i);
        sBossAtt& boss = m_BossAtt[m_nBossCount];
        sBossPhase& p = boss.phase[phase];
        // Written by all three rows of a boss, so the last one read decides the value.
        boss.bossID = r.getInt("bossID");
        p.resID = r.getInt("resID");
        p.attack = r.getInt("attack");
        p.life = r.getInt("life");
        p.score = r.getInt("score");
        p.gold = r.getInt("gold");
        p.turretId[0] = r.getInt("turretId1");
        p.turretId[1] = r.getInt("turretId2");
        p.turretId[2] = r.getInt("turretId3");
        p.turretId[3] = r.getInt("turretId4");
        p.impact = r.getInt("impact");
        p.move = r.getInt("move");
        p.speed = r.getFloat("speed");
        p.TurretAmount = 0;
        // Stops at the first id that is not positive: ids 5, 7, 0, 9 give an amount of 2, and the
        // 9 is not counted.
        while (p.TurretAmount < 4 && p.turretId[p.TurretAmount] > 0)
            ++p.TurretAmount;
        if (p.impact < 1) p.impact = 20;
        // Counts phases with life but not where they stand. LoadMapScore reads the first
        // PhaseAmount phases, so a phase without life belongs after the living ones.
        if (p.life > 0) ++boss.PhaseAmount;
        // The boss count moves on only after the third row. With 7 rows the count ends at 2, and
        // the seventh row sits in the third boss without being counted.
        if (++phase > 2) {
            phase = 0;
            ++m_nBossCount;
        }
    }
}

// Picks the schedule by level: 0 is the endless mode with named columns, and other numbers use a
// file per level with columns by position. g_nMapChoose must be set before InitAllData runs.
void CGameData::LoadMapBorn() {
    // The longest level path has 13 characters before the number, up to 11 for the number and 5
    // after it. With the terminator that makes 30, which fits.
    char path[32];
    if (g_nMapChoose == 0) {
        // Only the log line below uses this copy; LoadEnemyBorn without arguments has the same
        // path built in.
        std::snprintf(path, sizeof path, "%s", "json/EnemyBorn.json");
        LoadEnemyBorn();
    } else {
        std::snprintf(path, sizeof path, "map/map_guan_%d.json", g_nMapChoose);
        LoadEnemyBorn(path);
    }
    // The battle's own load says what it plays; the menus' load of the tables does not.
    if (g_bInGame)
        eng::Log("level %d%s: %d schedule rows from %s", g_nMapChoose, g_nMapChoose == 0 ? " (endless)" : "",
                 m_nEnemyBornCount, path);
}

// Call this after both end points, the start and both speeds are in the row, since the leg times
// are computed from them. The second leg starts where the first one ends.
void CGameData::ReadBornRowTail(EnemyBorn& row) {
    row.MoveTime1 = LegTime(row.star, row.end1, row.speed1);
    row.MoveTime2 = LegTime(row.end1, row.end2, row.speed2);
}

// Reads the endless schedule by column name. The loop has no capacity test in its condition,
// because a row that ends the schedule must be recognised before a full table is reported.
void CGameData::LoadEnemyBorn() {
    const char* path = "json/EnemyBorn.json";
    std::fill(std::begin(m_EnemyBorn), std::end(m_EnemyBorn), EnemyBorn{});
    m_nEnemyBornCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    for (size_t i = 0; i < n; ++i) {
        JsonValue r = rows.childAt(i);
        float time = r.getFloat("time");
        // The first row may have time 0, since the count is still 0 then. From the second row on,
        // such a time means the end, and an absent time column has the same effect if it reads as
        // 0.
        if (time <= 0.0f && m_nEnemyBornCount > 0) break; // a non-positive time ends the schedule
        // Checked after the end mark, so a schedule that fills the table exactly and then ends is
        // not logged as cut.
        if (m_nEnemyBornCount >= kEnemyBornMax) {
            LogDropped(path, n, kEnemyBornMax);
            break;
        }
        EnemyBorn& b = m_EnemyBorn[m_nEnemyBornCount];
        b.time = time;
        b.monster = r.getInt("monster");
        b.team = r.getInt("team");
        b.star = eng::Vec2(r.getFloat("starX"), r.getFloat("starY"));
        b.end1 = eng::Vec2(r.getFloat("endX1"), r.getFloat("endY1"));
        b.speed1 = r.getFloat("speed1");
        b.frameID1 = r.getInt("frameID1");
        b.attack1 = r.getFloat("attack1");
        b.end2 = eng::Vec2(r.getFloat("endX2"), r.getFloat("endY2"));
        b.speed2 = r.getFloat("speed2");
        b.frameID2 = r.getInt("frameID2");
        b.attack2 = r.getFloat("attack2");
        ReadBornRowTail(b);
        ++m_nEnemyBornCount;
    }
}

// Reads a level's schedule, whose rows are plain lists. The column order is fixed by the indices
// below and differs from the named form: the team comes last, at position 14.
void CGameData::LoadEnemyBorn(const char* path) {
    std::fill(std::begin(m_EnemyBorn), std::end(m_EnemyBorn), EnemyBorn{});
    m_nEnemyBornCount = 0;
    JsonDoc doc;
    JsonValue rows;
    if (!OpenTable(path, doc, rows)) return;
    size_t n = rows.childCount();
    // The first two members are the file's header; rows start with the third.
    for (size_t i = 2; i < n; ++i) {
        JsonValue r = rows.childAt(i);
        // Children past the end of a short row read as 0.
        auto at = [&r](size_t pos) { return r.childAt(pos).asFloat(); };
        float time = at(0);
        if (time <= 0.0f && m_nEnemyBornCount > 0) break;
        if (m_nEnemyBornCount >= kEnemyBornMax) {
            // Leaves the two header members out of the reported number. This point is reached only
            // when n is above 2, so the unsigned subtraction cannot wrap.
            LogDropped(path, n - 2, kEnemyBornMax);
            break;
        }
        EnemyBorn& b = m_EnemyBorn[m_nEnemyBornCount];
        b.time = time;
        // The positional reader takes every column as a float, so whole-number columns are cut
        // back to integers here.
        b.monster = eng::TruncToInt(at(1));
        b.star = eng::Vec2(at(2), at(3));
        b.end1 = eng::Vec2(at(4), at(5));
        b.speed1 = at(6);
        b.frameID1 = eng::TruncToInt(at(7));
        b.attack1 = at(8);
        b.end2 = eng::Vec2(at(9), at(10));
        b.speed2 = at(11);
        b.frameID2 = eng::TruncToInt(at(12));
        b.attack2 = at(13);
        b.team = eng::TruncToInt(at(14));
        ReadBornRowTail(b);
        ++m_nEnemyBornCount;
    }
}

// Adds up the score of the scheduled enemies and bosses. An enemy row counts its score once per
// team member: score 100 in a team of 5 adds 500. The sum is kept in 64 bits and clamped only at
// the end.
void CGameData::LoadMapScore() {
    int64_t total = 0;
    for (int i = 0; i < m_nEnemyBornCount; ++i) {
        const EnemyBorn& b = m_EnemyBorn[i];
        // This test comes before the split into enemies and bosses, so a boss row also needs a
        // positive team to be counted.
        if (b.team <= 0) continue;
        if (b.monster <= 10000) {
            const EnemyAtt* e = GetEnemyAttRow(b.monster);
            const EnemyTeam* t = GetEnemyTeamRow(b.team);
            // A row naming a row outside the tables reads as zeros.
            if (e && t) total += int64_t{e->score} * t->amount;
        } else if (const sBossAtt* boss = GetBossRow(b.monster)) {
            // Bounds the loop to the three entries of the phase array, whatever PhaseAmount holds.
            int phases = std::clamp(boss->PhaseAmount, 0, 3);
            for (int p = 0; p < phases; ++p)
                total += boss->phase[p].score;
        }
    }
    MapScore = SaturateToInt32(total);
}

// Time from schedule row i to the next. The last row and an index out of range give 9999, as
// nothing follows. Rows with equal or falling times give 1, so the result is positive for them
// too.
float CGameData::GetBornInterval(int i) const {
    if (i < 0 || i + 1 >= m_nEnemyBornCount) return 9999.0f;
    float d = m_EnemyBorn[i + 1].time - m_EnemyBorn[i].time;
    return d > 0.0f ? d : 1.0f;
}

// Checks against the capacity and not the loaded count, so a row the file did not fill comes back
// as zeros and not as null. Monster 0 and boss numbers give null. The other row lookups below
// follow the same pattern.
const EnemyAtt* CGameData::GetEnemyAttRow(int monster) const {
    return monster >= 1 && monster <= kEnemyAttMax ? &m_EnemyAtt[monster - 1] : nullptr;
}

const EnemyTeam* CGameData::GetEnemyTeamRow(int team) const {
    return team >= 1 && team <= kEnemyTeamMax ? &m_EnemyTeam[team - 1] : nullptr;
}

// Boss numbers start above 10000: 10001 is the first boss, at index 0. The upper bound is tested
// before the subtraction forms an index.
const sBossAtt* CGameData::GetBossRow(int monster) const {
    return monster > 10000 && monster <= 10000 + kBossMax ? &m_BossAtt[monster - 10001] : nullptr;
}

const MonTurret* CGameData::GetMonTurretRow(int turretId) const {
    return turretId >= 1 && turretId <= kMonTurretMax ? &m_MonTurret[turretId - 1] : nullptr;
}

// ---- built-in progression tables ----

void CGameData::SetOneLvlRole(int index, int hpBase, int hpAdd, int price, int value5, int lvlMax,
                              int attBase, int attAdd) {
    // The index is not checked, so it must lie within m_LvlRole. The level cap is stored in one
    // byte and must stay at 255 or below; the maxima use the full argument.
    sLvlRole& r = m_LvlRole[index];
    r.nHpBase = hpBase;
    r.nHpAdd = hpAdd;
    r.nPrice = price;
    r.nValue5 = value5;
    r.cLvlMax = static_cast<uint8_t>(lvlMax);
    r.nAttBase = attBase;
    r.nAttAdd = attAdd;
    r.nHpMax = SaturatedLevelled(hpBase, lvlMax, hpAdd);
    r.nAttMax = SaturatedLevelled(attBase, lvlMax, attAdd);
}

void CGameData::SetOneLvlNpc(int index, int hpBase, int hpAdd, int value4, int lvlMax, int attBase,
                             int attAdd) {
    // Same rules as for the hero rows: the index must be in range and the cap must fit a byte.
    sLvlNpc& r = m_LvlNpc[index];
    r.nHpBase = hpBase;
    r.nHpAdd = hpAdd;
    r.nValue4 = value4;
    r.cLvlMax = static_cast<uint8_t>(lvlMax);
    r.nAttBase = attBase;
    r.nAttAdd = attAdd;
    r.nHpMax = SaturatedLevelled(hpBase, lvlMax, hpAdd);
    r.nAttMax = SaturatedLevelled(attBase, lvlMax, attAdd);
}

void CGameData::InitLvlData() {
    // Works out to 200 + 20 x 40 = 1000 life and 30 + 3 x 40 = 150 attack at the top level.
    SetOneLvlRole(0, 200, 20, 10000, 100, 40, 30, 3);
    SetOneLvlRole(1, 350, 20, 30000, 100, 50, 50, 3);
    SetOneLvlRole(2, 550, 20, 50000, 100, 60, 100, 3);
    SetOneLvlRole(3, 800, 20, 120000, 100, 80, 120, 3);
    SetOneLvlRole(4, 1200, 20, 150000, 100, 80, 150, 3);

    // Works out to 150 + 20 x 80 = 1750 life and 200 + 10 x 80 = 1000 attack at the top level.
    SetOneLvlNpc(0, 150, 20, 100, 80, 200, 10);
    SetOneLvlNpc(1, 100, 20, 100, 80, 500, 10);
    SetOneLvlNpc(2, 150, 20, 100, 80, 50, 10);
    SetOneLvlNpc(3, 200, 20, 100, 80, 50, 10);
    SetOneLvlNpc(4, 100, 20, 100, 80, 100, 10);
}

void CGameData::SetOnceSkillHave(int rank, int slot, int type, int value, int text) {
    sSkillHave& s = m_SkillHave[rank][slot];
    s.nType = type;
    s.nValue = value;
    // A text of -1 means the type's usual text, one below the type number: type 4 uses text 3. The
    // type 1 entries pass their own index, 6 to 9, as their values differ.
    s.nText = text == -1 ? type - 1 : text;
}

// Builds the star thresholds and the skills of the ranks. Slots not set below stay at type 0,
// which marks them empty.
void CGameData::InitSkill() {
    static const int32_t kStarsAdded[kRankCount] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16};
    // A running total turns the stars added per rank into the total needed: 0, 3, 7, 12 and so on
    // up to 108 for rank 12. The total must not fall from one rank to the next, because the
    // searches below stop at the first threshold not reached.
    int32_t sum = 0;
    for (int r = 0; r < kRankCount; ++r) {
        m_nRankStarAdd[r] = kStarsAdded[r];
        sum += kStarsAdded[r];
        m_nRankStar[r] = sum;
    }
    for (auto& rank : m_SkillHave)
        std::fill(std::begin(rank), std::end(rank), sSkillHave{});
    SetOnceSkillHave(0, 0, 2, 5, -1);
    SetOnceSkillHave(0, 1, 4, 5, -1);
    SetOnceSkillHave(1, 0, 2, 5, -1);
    SetOnceSkillHave(1, 1, 4, 5, -1);
    SetOnceSkillHave(2, 0, 3, 5, -1);
    SetOnceSkillHave(2, 1, 1, 5000, 6);
    SetOnceSkillHave(3, 0, 5, 5, -1);
    SetOnceSkillHave(3, 1, 4, 5, -1);
    SetOnceSkillHave(4, 0, 6, 5, -1);
    SetOnceSkillHave(4, 1, 5, 5, -1);
    SetOnceSkillHave(5, 0, 2, 5, -1);
    SetOnceSkillHave(5, 1, 1, 10000, 7);
    SetOnceSkillHave(6, 0, 5, 5, -1);
    SetOnceSkillHave(6, 1, 6, 5, -1);
    SetOnceSkillHave(7, 0, 4, 5, -1);
    SetOnceSkillHave(7, 1, 5, 5, -1);
    SetOnceSkillHave(7, 2, 2, 5, -1);
    SetOnceSkillHave(8, 0, 3, 5, -1);
    SetOnceSkillHave(8, 1, 5, 5, -1);
    SetOnceSkillHave(9, 0, 1, 20000, 8);
    SetOnceSkillHave(9, 1, 3, 5, -1);
    SetOnceSkillHave(9, 2, 2, 5, -1);
    SetOnceSkillHave(10, 0, 4, 5, -1);
    SetOnceSkillHave(10, 1, 6, 5, -1);
    SetOnceSkillHave(10, 2, 5, 5, -1);
    SetOnceSkillHave(11, 0, 6, 5, -1);
    SetOnceSkillHave(11, 1, 2, 5, -1);
    SetOnceSkillHave(12, 0, 4, 5, -1);
    SetOnceSkillHave(12, 1, 1, 40000, 9);
    SetOnceSkillHave(12, 2, 5, 5, -1);
}

// Highest rank whose threshold the stars reach. With 10 stars, ranks 0 to 2 (0, 3, 7) pass and
// rank 3 needs 12, so the result is 2. A negative number gives rank 0.
int CGameData::GetLevelByStar(int stars) const {
    int rank = 0;
    for (int r = 0; r < kRankCount; ++r) {
        if (stars < m_nRankStar[r]) break;
        rank = r;
    }
    return rank;
}

// Stars gathered since the current rank was reached. With 10 in total, the first threshold above
// is 12 and the one before it is 7, so the result is 3. At the top rank no threshold is left and
// the result is 0.
int CGameData::GetNowLvlHaveStar() const {
    const IPlayerProgress* progress = Progress();
    const int total = progress ? progress->UpdataStarAmount() : 0;
    for (int r = 0; r < kRankCount; ++r) {
        if (m_nRankStar[r] > total) return r > 0 ? total - m_nRankStar[r - 1] : 0;
    }
    return 0;
}

// Sums the values of the learned skills of one type over the ranks. With all of them learned, type
// 4 appears six times at 5 and gives 30. Without a player record the sum is 0.
int CGameData::GetTypeAdd(int type) const {
    const IPlayerProgress* progress = Progress();
    if (!progress) return 0;
    int64_t sum = 0;
    for (int r = 0; r < kRankCount; ++r)
        for (int s = 0; s < kSkillSlots; ++s)
            if (progress->SkillHave(r, s) && m_SkillHave[r][s].nType == type) sum += m_SkillHave[r][s].nValue;
    return SaturateToInt32(sum);
}

// Reads the sum as a percentage and returns it as a fraction: 30 becomes 0.3. It is the added part
// only, without the base of 1.
float CGameData::GetTypePerAdd(int type) const {
    return static_cast<float>(GetTypeAdd(type)) / 100.0f;
}
