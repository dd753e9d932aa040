#pragma once
// The phone's platform side: the game's calls out go to static methods of the
// Java class, on the thread that makes them (the engine's main thread).

#include "ranking/JavaSide.h"

namespace jni {

class JniJavaSide : public CJavaSide {
public:
    void UploadRank(const std::string& name, int score, int face) override;
    void MoreGames() override;
    void QuitGame(int value) override;
    void showTipDialog(const std::string& title, const std::string& message) override;
};

} // namespace jni
