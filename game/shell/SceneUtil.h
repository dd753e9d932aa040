#pragma once
// Small helpers the scenes share.

namespace eng {
class Node;
class Scene;
} // namespace eng

// Each scene's content sits alone in a plain scene, so the director can replace
// it like any other scene.
eng::Scene* WrapInPlainScene(eng::Node* content);
// The content of the running scene (its first child), if any.
eng::Node* RunningSceneContent();
template <class T> T* RunningSceneContentAs() {
    return dynamic_cast<T*>(RunningSceneContent());
}

// Installs the shell's scenes as the ones the screens switch to (see
// menus/ShellScenes.h). The menu and the battle scene call it as they are made.
void InstallShellScenes();

// Everything a game run keeps once its scenes are gone: the loaded pictures, the
// tables, the record, every sprite frame and texture, and the store. Call it
// after the director's reset (and after freeing the app that made the scenes).
void ReleaseGameState();
// Drops the sprite frames and textures nothing uses any more.
void PurgeUnusedPictures();
// Loads atlases into the sprite-frame cache, in order.
void LoadAtlases(const char* const* plists, int count);
