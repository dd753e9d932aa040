#pragma once
// What the player record hands on, as far as the shell can take it: quitting
// ends the director, a failed save shows a toast. The bridge, ranking and title-bar calls join as those
// pieces are built; until then they keep the logging defaults.

#include "record/RecordHooks.h"

class CShellRecordHooks : public CRecordHooks {
public:
    void EndDirector() override;
    // The toast tells the player that progress is not being kept.
    void SaveFailed() override;
};
