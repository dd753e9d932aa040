#pragma once
// The scenes the screens switch to. The scenes belong to the shell, above the
// screens: the shell installs them whenever it makes a scene the screens live in.

namespace eng {
class Scene;
}

class IShellScenes {
public:
    virtual ~IShellScenes() = default;
    // CMenuScene::scene(back): a new menu scene; back marks it as entered from a battle.
    virtual eng::Scene* MenuScene(bool back) = 0;
    // CLoadScene::scene(): the transition that builds the next battle.
    virtual eng::Scene* LoadScene() = 0;
    // CGameScene::scene(): a new battle scene.
    virtual eng::Scene* GameScene() = 0;
};

// Installs the shell's scenes (nullptr uninstalls); the caller keeps them alive
// while installed.
void SetShellScenes(IShellScenes* scenes);
// The installed scenes, never nullptr: without the shell's, each scene is nullptr
// with a logged error, and the director keeps the running scene.
IShellScenes* GetShellScenes();
