#pragma once
// The tutorial layer: for the current step a spotlight, an arrow and circles on
// the target and a hint box with the instructor. While a step waits, the buttons
// of the game ask EndOnce whether they may act; only the awaited action passes
// and moves the tutorial on. Progress is cTeachStep (the main sequence) and
// cTeachOther (the first-aid tip) of the record; g_bTeach tells every module
// whether the tutorial runs in this scene.

#include "engine/base/Geometry.h"
#include "menus/MenuBase.h"
#include "menus/MenuTeach.h"

namespace eng {
class Label;
class Node;
class Sprite;
} // namespace eng

class CGaUiTeach : public CMenuBase, public IMenuTeach {
public:
    // Steps run 0..26; a stored step above this is a finished tutorial.
    static constexpr int kLastStep = 26;
    static constexpr int kStepCount = 28;
    // The separate tip: the first-aid hint at the hero's first hit.
    static constexpr char kFirstAidTip = 5;

    static CGaUiTeach* create();
    ~CGaUiTeach() override;

    // Starts showing `step` if it is the current one; true when it started.
    bool IsTeach(char step) override;
    // The gate: true when the caller may act. The second argument is unused.
    bool EndOnce(char step, int unused) override;
    // A selection step of the skills screen (20 or 22) ended through its gate; when
    // the learn button it leads to cannot be pressed, the upgrade step after it
    // counts as done too, so a resumed tutorial never strands the player there.
    // Returns what EndOnce(step) returned.
    bool EndSelect(char step, bool learnEnabled) override;
    // The separate tip and its gate.
    void StartOther(char tip);
    bool EndOtherOnce(char tip);
    // The target of step 2, set by the battle when a cage opens.
    void SetNowArrow(eng::Vec2 point);

    void OpenOn() override;
    // Closes the step: resumes a battle, drops its timers, closes the panel.
    virtual void ColseOn();
    // Lays out the hint of a step.
    void SetShow(char step);
    // Timer: shows the current step.
    void ShowEnd(float dt);

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

    char GetNowStep() const override { return m_cNowStep; }
    char GetTipShown() const { return m_cOtherShow; }
    bool IsTouchAny() const { return m_bTouchAny; }
    eng::Vec2 GetTarget(char step) const;
    eng::Label* GetHintLabel() const { return m_pHint; }
    eng::Sprite* GetHintBox() const { return m_pBox; }
    eng::Sprite* GetArrow() const { return m_pArrow; }
    eng::Sprite* GetRole() const { return m_pRole; }
    eng::Sprite* GetSpotlight() const { return m_pKong; }

private:
    CGaUiTeach();
    void BuildLook();
    // Shows the current step at once (a step that follows another in the menus).
    void ShowNow();
    static bool IsTouchAnyStep(int step);
    static const char* HintOf(int step);
    void Store();
    // In a battle: pauses or resumes it.
    void PauseBattle(bool pause);

    char m_cNowStep = 0;
    char m_cOtherShow = 0;
    bool m_bTouchAny = false;
    eng::Vec2 m_ptTarget[kStepCount];
    eng::Vec2 m_ptNow;

    eng::Sprite* m_pKong = nullptr;
    eng::Sprite* m_pBack = nullptr;
    eng::Sprite* m_pArrow = nullptr;
    eng::Node* m_pCircles = nullptr;
    eng::Sprite* m_pBox = nullptr;
    eng::Sprite* m_pRole = nullptr;
    eng::Label* m_pHint = nullptr;
};

// The scene's tutorial layer, created on first call.
CGaUiTeach* GetGaUiTeach();
// The layer of this scene if it exists, without creating one.
CGaUiTeach* FindGaUiTeach();
