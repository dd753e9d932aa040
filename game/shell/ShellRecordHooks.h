#pragma once
// What the player record hands on, as far as the shell can take it: quitting
// ends the director, a failed save shows a toast, the leaderboard upload and the
// further-games page go to the platform side, the leaderboard list and the device
// id to the ranking client, money changes refresh the title bar.

#include "record/RecordHooks.h"

class CShellRecordHooks : public CRecordHooks {
public:
    void UploadRank(const std::string& name, int score, int face) override;
    void MoreGames() override;
    void SetAllRanking(const std::string& text) override;
    void SetMac(const std::string& text) override;
    void EndDirector() override;
    // The toast tells the player that progress is not being kept.
    void SaveFailed() override;
    // The title bar's money labels, when the menu scene has one.
    void UpdataMoney() override;
};
