/*
 * Waits a moment in an otherwise empty scene, then replaces it with a new battle scene.
 */
#include "shell/LoadScene.h"

#include "engine/app/Director.h"
#include "shell/GameScene.h"
#include "shell/SceneUtil.h"

eng::Scene* CLoadScene::scene() {
    eng::Scene* plain = eng::Scene::create();
    auto* load = new CLoadScene();
    load->autorelease();
    plain->addChild(load);
    return plain;
}

CLoadScene::CLoadScene() {
    PurgeUnusedPictures();
    schedule(&CLoadScene::UpdataLoad, kDelay);
}

void CLoadScene::UpdataLoad(float) {
    // The battle scene is constructed only here, once the delay has passed.
    eng::Director::getInstance()->replaceScene(CGameScene::scene());
}
