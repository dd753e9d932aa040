// The native functions the Android application calls: the load hook, the
// renderer's start and frame hooks, the JniTestHelper exports, and the two
// plain exports QuitGame and showTipDialog.

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniJavaSide.h"
#include "ranking/JavaSide.h"
#include "ranking/RankList.h"
#include "shell/AppDelegate.h"

#include <memory>

namespace {
std::unique_ptr<AppDelegate> s_pApp;
int s_nFrameWidth = 0;
int s_nFrameHeight = 0;
// The device id is at most 31 bytes; a list far longer than any the server sends is cut.
constexpr size_t kMaxMacBytes = 31;
constexpr size_t kMaxListBytes = 4 * kMaxRankText;
} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    jint version = jni::JniHelper::OnLoad(vm);
    SetJavaSide(std::make_unique<jni::JniJavaSide>());
    // Analytics here report through their sink, which needs no VM.
    return version;
}

// The renderer's surface is ready (again).
JNIEXPORT void JNICALL Java_tarvek_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    s_nFrameWidth = width;
    s_nFrameHeight = height;
    if (!s_pApp) {
        eng::Log("frame %d x %d", width, height);
        s_pApp = std::make_unique<AppDelegate>();
        s_pApp->applicationDidFinishLaunching();
    } else {
        // A new GL context: textures reload lazily on their next draw.
        eng::Log("surface recreated, frame %d x %d", width, height);
    }
}

// One frame of the renderer's loop.
JNIEXPORT void JNICALL Java_tarvek_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    eng::Director* d = eng::Director::getInstance();
    if (s_pApp && !d->isEnded()) d->step();
}

JNIEXPORT void JNICALL Java_tarvek_smsPack_JniTestHelper_GetMac(JNIEnv* env, jclass, jstring text) {
    bool isNull = false;
    std::string mac = jni::JniHelper::ToUtf8(env, text, kMaxMacBytes, &isNull);
    if (isNull) return;
    GetMac(mac);
}

JNIEXPORT void JNICALL Java_tarvek_smsPack_JniTestHelper_OneRank(JNIEnv* env, jclass, jstring text) {
    bool isNull = false;
    std::string list = jni::JniHelper::ToUtf8(env, text, kMaxListBytes, &isNull);
    if (isNull) return;
    OneRank(1, 1, 1, 1, list);
}

JNIEXPORT void JNICALL Java_tarvek_smsPack_JniTestHelper_exitApp(JNIEnv*, jclass) {
    exitApp();
}

JNIEXPORT void JNICALL Java_tarvek_smsPack_JniTestHelper_GetMusic(JNIEnv*, jclass, jint value) {
    GetMusic(value);
}

JNIEXPORT void QuitGame(int value) {
    GetJavaSide()->QuitGame(value);
}

JNIEXPORT void showTipDialog(const char* title, const char* message) {
    GetJavaSide()->showTipDialog(title ? title : "", message ? message : "");
}

} // extern "C"
