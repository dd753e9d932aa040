#pragma once
// The leaderboard panel as the ranking client sees it: told to rebuild when a new
// list arrives. The panel belongs to the menus, above the client, so it installs
// itself here while it exists.

class IRankBoard {
public:
    virtual ~IRankBoard() = default;
    // Builds the list from the ranking client's entries (once per panel).
    virtual void InitAll() = 0;
    // The daily challenge's lists have arrived (ranking/DailyChallenge.h).
    virtual void DailyChanged() {}
};

// Installs the panel (nullptr uninstalls); the panel keeps itself alive while installed.
void SetRankBoard(IRankBoard* board);
// The installed panel, or nullptr.
IRankBoard* FindRankBoard();
