#pragma once
// The built-in texts every screen reads by index (UTF-8).

// Military ranks 0..12.
extern const char* const g_szRankName[13];
// Hero names 0..4.
extern const char* const g_szRoleName[5];
// Hero descriptions 0..4.
extern const char* const g_szRoleInfo[5];
// Main weapon names 0..6.
extern const char* const g_szGunName[7];
// Main weapon descriptions 0..6.
extern const char* const g_szGunInfo[7];
// Partner names 0..4.
extern const char* const g_szNpcName[5];
// Partner descriptions 0..4.
extern const char* const g_szNpcInfo[5];
// Skill texts by text index 0..9.
extern const char* const g_szSkillText[10];
// Help page captions 0..4.
extern const char* const g_szHelpText[5];
// Milestone toasts; toast index 7..14 is entry index - 7 (GetHuoDongText).
extern const char* const g_szHuoDongText[8];
// Money-toast prefixes 0..3.
extern const char* const g_szMoneyText[4];

// Milestone text for toast index 7..14; "" for any other index.
const char* GetHuoDongText(int index);
