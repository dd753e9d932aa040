#pragma once
// The battle scene's layers: which exist and how the battle starts.

class CGameScene;

// Loading step 5: the battle controller (z 1), the HUD (2), the ranking client
// (3), the tutorial layer (4) and the toast dialog (99), through their accessors.
void AddBattleLayers(CGameScene* scene);
// The last loading step: the battle begins.
void StartBattle(CGameScene* scene);
// Going to the background in a battle opens the pause panel through the HUD,
// which pauses the battle; it stays paused after coming back.
void PauseBattleForBackground();
