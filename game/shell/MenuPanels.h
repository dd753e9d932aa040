#pragma once
// The menu scene's panels: which exist, the order they are added in, and what
// the last loading step does with them.

class CMenuScene;

// Loading step 6: every panel through its accessor, in the fixed order, closed
// or as created, at its z-order.
void AddMenuPanels(CMenuScene* scene);
// Loading step 9 after the overlay is gone: the leaderboard request, the daily
// reward check, the level map page, then the title bar (back from a battle) or
// the announcement (cold start).
void FinishMenuPanels(CMenuScene* scene, bool backFromBattle);
