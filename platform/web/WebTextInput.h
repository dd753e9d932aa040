#pragma once
// The page's text box for the naming field (WebTextInput.cpp).

// Makes the page's text box the game's input method.
void InstallWebTextInput();
