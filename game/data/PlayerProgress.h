#pragma once
// What the tables read back from the player record: the star total (the rank
// progress) and the learned skill slots. The record sits above the tables, so it
// installs itself here rather than the tables including it.

class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    // The star total over the unlocked levels.
    virtual int UpdataStarAmount() const = 0;
    // Whether slot `slot` of rank `rank` is learned (its cSkillHave byte).
    virtual bool SkillHave(int rank, int slot) const = 0;
};

// Installs the record's progress (nullptr uninstalls); the caller keeps it alive
// while installed.
void SetPlayerProgress(const IPlayerProgress* progress);
// The installed progress, or nullptr when the program links no player record.
const IPlayerProgress* GetPlayerProgress();
