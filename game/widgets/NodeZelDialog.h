#pragma once
// The toast: one layer above everything in both scenes through which every
// short message, milestone notice and money notice is shown.

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class CNodeZelDialog : public eng::Layer {
public:
    enum Kind { kMessage = 0, kMilestone = 1, kMoney = 2, kPicture = 3 };
    // The plain message shown when the record could not be saved.
    static constexpr int kSaveFailedMessage = 100;
    // The plain message shown when the leaderboard name belongs to another player.
    static constexpr int kNameTakenMessage = 101;

    static CNodeZelDialog* create();
    ~CNodeZelDialog() override;

    // Each call remembers what to show and shows it on the next frame; a second
    // call before then replaces the first.
    void Show(int index);
    void HuoDong(int index);
    void ShowMoney(int index, int amount);
    void ShowNum(int index, int a, int b);

    void UpdataShow(float dt);
    void UpdataClose(float dt);
    void CloseOn();

    // Claims every touch that begins, without swallowing it; closes a shown toast.
    bool onTouchBegan(const eng::Touch& touch) override;

    bool IsShown() const { return m_nShow == 1; }
    int GetKind() const { return m_nKind; }
    eng::Label* GetLabel() const { return m_pLabel; }
    eng::Sprite* GetPicture() const { return m_pPicture; }
    eng::Sprite* GetBack() const { return m_pBack; }

    // Text of a plain message (kind 0); "" for the unused indices.
    static const char* MessageText(int index);

private:
    CNodeZelDialog();
    void Pend(int kind, int index, int a, int b);

    eng::Sprite* m_pPicture = nullptr;
    eng::Sprite* m_pBack = nullptr;
    eng::Label* m_pLabel = nullptr;
    int m_nKind = kMessage;
    int m_nIndex = 0;
    int m_nNum[2] = {0, 0};
    int m_nShow = 0;
};

CNodeZelDialog* GetNodeZelDialog();
