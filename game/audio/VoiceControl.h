#pragma once
// Menu music and the button click, plus the two player switches.

// [0] music on, [1] sound effects on. Not stored: every start has both on.
extern char g_bgMusic[2];

class CVoiceControl {
public:
    ~CVoiceControl();

    // Preloads the menu track and the menu effects.
    void LoadMenu();
    // Plays the menu track, looped, when music is on.
    void ShowMenuBackMusic();
    // The click of a released menu button, when effects are on.
    void ShowMenuButton();
    // The same click for the battle interface's buttons.
    void ShowGameButton();
    // Music off keeps the track running silently, so switching it back on is
    // audible at once.
    void SetMusicIsOpen(bool on);
    void SetSoundIsOpen(bool on);
    // Ends the audio engine (the menu scene is going away).
    void CleatVoice();
};

CVoiceControl* GetVoiceControl();
// Destroys the singleton (which ends the audio engine too).
void ClearVoiceControl();
