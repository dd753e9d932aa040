/*
 * Remembers whether the keyboard is wanted, and passes that to SDL only once its video runs.
 */
#include "platform/desktop/SdlTextInput.h"

#include <SDL.h>

namespace host {

void SdlTextInput::openKeyboard() {
    m_open = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void SdlTextInput::closeKeyboard() {
    m_open = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

} // namespace host
