/*
 * Turns the battle's state at one frame into a 64-bit hash, or into text that shows the hashed
 * values by name, so that two runs can be compared. Walk() visits the state in a fixed order and
 * hands each value to a StateSink; Hash() and Dump() differ in whether the sink also writes text.
 * Adding, removing or reordering a value changes the hash of the same battle. The random streams
 * are copied before drawing, so hashing a frame leaves their next draws as they were.
 */
#include "replay/BattleHash.h"

#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"
#include "battle/GameAll.h"
#include "battle_ui/GameUi.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/base/Random31.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/GameScene.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerNode.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace {

// Receives the walk: either folds it into FNV-1a or writes it out as text.
class StateSink {
public:
    explicit StateSink(bool text) : m_bText(text) {}

    void Object(const char* what) {
        // The object's name is hashed too, whereas Int, Float and Double hash only the value;
        // renaming a field changes the text but not the hash.
        Mix(what, std::strlen(what));
        if (m_bText) {
            if (!m_szOut.empty()) m_szOut += '\n';
            m_szOut += what;
        }
    }
    void Int(const char* name, int64_t v) {
        // Each integer goes in as 8 bytes whatever its original type, so a bool true and an int 1
        // hash alike.
        Mix(&v, sizeof v);
        if (m_bText) Append(name, std::to_string(v));
    }
    void Float(const char* name, float f) {
        uint32_t bits;
        // The raw bits are hashed, so even a last-bit difference shows, and 0.0 and -0.0 differ.
        // Nine significant digits in the text are enough to tell any two floats apart; Double
        // needs 17.
        std::memcpy(&bits, &f, 4);
        Mix(&bits, 4);
        if (m_bText) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
            Append(name, buf);
        }
    }
    void Double(const char* name, double f) {
        uint64_t bits;
        std::memcpy(&bits, &f, 8);
        Mix(&bits, 8);
        if (m_bText) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.17g", f);
            Append(name, buf);
        }
    }
    uint64_t HashValue() const { return m_nHash; }
    std::string Text() { return m_szOut + '\n'; }

private:
    void Mix(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            // FNV-1a: XOR first, then multiply, modulo 2^64; the result depends on the order of
            // the bytes.
            m_nHash ^= p[i];
            m_nHash *= 0x100000001b3ULL;
        }
    }
    void Append(const char* name, const std::string& v) {
        m_szOut += ' ';
        m_szOut += name;
        m_szOut += '=';
        m_szOut += v;
    }
    bool m_bText;
    uint64_t m_nHash = 0xcbf29ce484222325ULL;
    std::string m_szOut;
};

void Stream(StateSink& s, const char* name, const eng::Random31& stream) {
    // A copy's next draws stand for the state without disturbing the stream.
    eng::Random31 copy = stream;
    s.Object(name);
    int64_t a = copy.next();
    int64_t b = copy.next();
    s.Int("next", a);
    s.Int("then", b);
}

// The class name, without the length its mangled form starts with.
const char* KindName(const eng::Node& n) {
    // typeid gives the run-time class. Where name() yields "11CPlayerNode" the digits are skipped,
    // leaving "CPlayerNode"; the form of name() depends on the compiler, and the hash with it.
    const char* name = typeid(n).name();
    while (*name >= '0' && *name <= '9')
        ++name;
    return name;
}

// Every live timer of the node, in scheduling order: what it has counted decides
// when its pass next runs, so two runs that agree on positions can still drift.
// One line each, after the fields of the object they belong to.
void Timers(StateSink& s, const eng::Node& n) {
    eng::Director::getInstance()->getScheduler().visitTimers(&n, [&](const eng::Scheduler::TimerState& t) {
        s.Object(t.key ? t.key->c_str() : "timer");
        s.Double("elapsed", t.elapsed);
        s.Float("interval", t.interval);
        s.Float("delay", t.delay);
        // The endless marker is written as -1 so it stands out from a real count.
        s.Int("repeat", t.repeat == eng::kRepeatForever ? -1 : static_cast<int64_t>(t.repeat));
        s.Int("runs", t.timesRun);
        s.Int("indelay", t.inDelay);
    });
}

void NodeFields(StateSink& s, const eng::Node& n) {
    s.Object(KindName(n));
    eng::Vec2 p = n.getPosition();
    s.Float("x", p.x);
    s.Float("y", p.y);
    s.Float("rot", n.getRotation());
    s.Int("visible", n.isVisible());
    s.Int("tag", n.getTag());
    // Only the number of children is taken; what they hold is not walked from here.
    s.Int("children", static_cast<int64_t>(n.getChildren().size()));
    // Its clocks: paused or running, and how many actions still move it.
    eng::Director* d = eng::Director::getInstance();
    s.Int("paused", d->getScheduler().isTargetPaused(&n));
    s.Int("actions", static_cast<int64_t>(d->getActionManager().getNumberOfRunningActionsInTarget(&n)));
}

void Layer(StateSink& s, const char* name, const eng::Node* layer) {
    s.Object(name);
    if (!layer) {
        // An absent layer hashes differently from an empty one, which would give a count of 0.
        s.Int("missing", 1);
        return;
    }
    s.Int("count", static_cast<int64_t>(layer->getChildren().size()));
    Timers(s, *layer);
    // Children are taken in list order, so the same sprites in another order give another hash.
    for (const auto& child : layer->getChildren()) {
        const eng::Node& n = *child;
        NodeFields(s, n);
        // The class picks the extra fields; a node of any other kind adds only those from
        // NodeFields() and its timers.
        if (auto* b = dynamic_cast<const CEnemyBulletSprite*>(&n)) {
            s.Int("damage", b->GetDamage());
            s.Int("spent", b->IsSpent());
            s.Int("speed", b->GetSpeed());
            s.Float("heading", b->GetHeading());
        } else if (auto* pb = dynamic_cast<const CPlayerBulletSprite*>(&n)) {
            s.Int("attacked", pb->IsAttacked());
        } else if (auto* e = dynamic_cast<const CEnemyNode*>(&n)) {
            s.Int("hp", e->GetHp());
            s.Int("hpmax", e->GetHpMax());
            s.Int("boss", e->IsBoss());
            s.Int("vanish", e->IsVanish());
            s.Int("leg", e->GetLeg());
        }
        Timers(s, n);
    }
}

void Walk(StateSink& s, uint32_t frame) {
    s.Object("battle");
    s.Int("frame", frame);
    s.Float("timescale", eng::Director::getInstance()->getScheduler().getTimeScale());
    s.Int("level", g_nMapChoose);
    s.Int("sprint", g_bSprint);
    s.Float("ground", g_fMapMoveSpeed);
    // One extra draw from either stream shows here at once, even before it has moved anything.
    Stream(s, "game-random", eng::GameRandom());
    Stream(s, "looks-random", eng::LooksRandom());

    // The accessors below create on first use: only a fully loaded battle is walked.
    CGameScene* scene = CGameScene::GetRunning();
    // While loading, the hash covers just the values above and the loading step, -1 standing for
    // no running scene.
    if (!scene || scene->GetLoadingStep() < CGameScene::kLoadingSteps) {
        s.Object("loading");
        s.Int("step", scene ? scene->GetLoadingStep() : -1);
        return;
    }
    // A part that does not exist is left out together with its heading, so its presence alone
    // alters the hash.
    if (CGameUi* ui = PeekGameUi()) {
        s.Object("hud");
        s.Int("score", ui->GetScore());
        for (int i = 0; i < 3; ++i) {
            s.Int("ready", ui->IsItemReady(i));
            s.Float("cool", ui->GetItemCool(i));
        }
        Timers(s, *ui);
    }
    if (CPlayerNode* hero = PeekPlayerNode()) {
        s.Object("hero");
        NodeFields(s, *hero);
        s.Int("hp", hero->GetHp());
        s.Int("hpmax", hero->GetHpMax());
        s.Int("move", hero->GetMoveType());
        Timers(s, *hero);
    }
    if (CNpcControl* npcs = PeekNpcControl()) {
        s.Object("partners");
        s.Int("count", npcs->GetNpcCount());
        Timers(s, *npcs);
        for (int i = 0; i < npcs->GetNpcCount(); ++i) {
            CNpcNode* npc = npcs->GetNpc(i);
            // The count above still includes an empty slot.
            if (!npc) continue;
            NodeFields(s, *npc);
            s.Int("kind", npc->GetKind());
            s.Int("hp", npc->GetHp());
            Timers(s, *npc);
        }
    }
    if (CGameAll* all = PeekGameAll()) {
        s.Object("controller");
        s.Int("pause", all->IsPause());
        s.Int("shield", all->IsShield());
        s.Float("attack", all->GetAttackBei());
        for (int buff = CGameAll::kBuffDouble; buff <= CGameAll::kBuffShield; ++buff)
            s.Float("buff", all->GetBuffTime(buff));
        Timers(s, *all);
        Layer(s, "enemy-bullets", all->GetEnemyBulletLayer());
        Layer(s, "player-bullets", all->GetPlayerBulletLayer());
        Layer(s, "items", all->GetItemLayer());
        Layer(s, "item-sprites", all->GetItemSpriteLayer());
        Layer(s, "gold", all->GetGoldLayer());
        Layer(s, "effects", all->GetEffectLayer());
    }
    if (CEnemyControl* spawner = PeekEnemyControl()) {
        s.Object("spawner");
        s.Int("row", spawner->GetRowIndex());
        s.Int("wave", spawner->GetWave());
        s.Int("boss", spawner->IsBoss());
        s.Float("attack", spawner->GetAttackBei());
        s.Float("life", spawner->GetLifeBei());
        Timers(s, *spawner);
        // Enemies are reached through the spawner, so without one none are recorded.
        Layer(s, "enemies", spawner->GetEnemyLayer());
    }
}

} // namespace

uint64_t CBattleHash::Hash(uint32_t frame) {
    StateSink s(false);
    // With text off the sink formats no strings. The frame number is hashed too, so the same state
    // at another frame is not expected to match.
    Walk(s, frame);
    return s.HashValue();
}

std::string CBattleHash::Dump(uint32_t frame) {
    StateSink s(true);
    Walk(s, frame);
    char head[64];
    // The sink hashes in text mode as well, so this line equals Hash() for the same state and
    // frame. Padding to 16 digits keeps leading zeros.
    std::snprintf(head, sizeof head, "hash=%016" PRIx64 "\n", s.HashValue());
    return head + s.Text();
}
