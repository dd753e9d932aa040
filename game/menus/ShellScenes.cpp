/*
 * Keeps the installed scene maker and falls back to a built-in one that logs an error and returns
 * nullptr for each scene, so callers can use the maker unchecked but not the scene.
 */
#include "menus/ShellScenes.h"

#include "engine/base/Log.h"

namespace {

class CNoShellScenes final : public IShellScenes {
public:
    eng::Scene* MenuScene(bool) override { return Missing("menu"); }
    eng::Scene* LoadScene() override { return Missing("load"); }
    eng::Scene* GameScene() override { return Missing("battle"); }

private:
    static eng::Scene* Missing(const char* which) {
        eng::LogError("no shell scenes installed: the %s scene cannot be made", which);
        return nullptr;
    }
};

CNoShellScenes s_NoShellScenes;
// Borrowed, not owned: nothing here deletes it.
IShellScenes* s_pShellScenes = nullptr;

} // namespace

void SetShellScenes(IShellScenes* scenes) {
    s_pShellScenes = scenes;
}

IShellScenes* GetShellScenes() {
    return s_pShellScenes ? s_pShellScenes : &s_NoShellScenes;
}
