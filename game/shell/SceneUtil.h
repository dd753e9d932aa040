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

// Drops the sprite frames and textures nothing uses any more.
void PurgeUnusedPictures();
// Loads atlases into the sprite-frame cache, in order.
void LoadAtlases(const char* const* plists, int count);
