// Test-only natives of the Java harness (class JniHarness): set the game up in a
// scratch folder and look at what the bridge's calls did.

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "platform/jni/JniHelper.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"

#include <jni.h>

#include <cstring>
#include <filesystem>

extern "C" {
// Declared by hand with C linkage so the wrappers below can call them. C linkage carries no
// parameter types, so the linker will not notice if these lists stop matching the definitions.
JNIEXPORT void QuitGame(int value);
JNIEXPORT void showTipDialog(const char* title, const char* message);

// Deletes everything under dataDir, so the harness must pass a scratch folder. It has to run
// before the calls that use the record, so that they find the emptied folder as the writable path.
JNIEXPORT void JNICALL Java_JniHarness_setUp(JNIEnv* env, jclass, jstring assets, jstring dataDir) {
    eng::FileUtils::instance().setAssetRoot(jni::JniHelper::ToUtf8(env, assets, 4096));
    // A fresh data folder each run: the record starts new.
    std::string data = jni::JniHelper::ToUtf8(env, dataDir, 4096);
    // The error_code overloads report failure without throwing; a C++ exception must not travel
    // out into Java.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::create_directories(data, ec);
    eng::FileUtils::instance().setWritablePath(data);
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
}

JNIEXPORT jstring JNICALL Java_JniHarness_recordMac(JNIEnv* env, jclass) {
    CSaveData* rec = GetSaveData();
    return jni::JniHelper::ToJava(env, std::string(rec->szMac, strnlen(rec->szMac, sizeof rec->szMac)));
}

// Returns -1 when there is no list object, which keeps that case apart from an existing list with
// 0 entries.
JNIEXPORT jint JNICALL Java_JniHarness_entryCount(JNIEnv*, jclass) {
    CNetBase* net = FindNetBase();
    return net ? net->GetCount() : -1;
}

JNIEXPORT jstring JNICALL Java_JniHarness_entryName(JNIEnv* env, jclass, jint i) {
    CNetBase* net = FindNetBase();
    if (!net || i < 0 || i >= net->GetCount()) return nullptr;
    return jni::JniHelper::ToJava(env, net->GetEntries()[i].userName);
}

JNIEXPORT jint JNICALL Java_JniHarness_lastRank(JNIEnv*, jclass) {
    return GetSaveData()->nLastRank;
}

// The limit leaves one byte for the terminator. Clearing the field first removes the tail of a
// longer old name: "Bo" over "Anna" would otherwise read "Bona".
JNIEXPORT void JNICALL Java_JniHarness_setName(JNIEnv* env, jclass, jstring name) {
    CSaveData* rec = GetSaveData();
    std::string n = jni::JniHelper::ToUtf8(env, name, sizeof rec->szName - 1);
    std::memset(rec->szName, 0, sizeof rec->szName);
    std::memcpy(rec->szName, n.data(), n.size());
}

JNIEXPORT void JNICALL Java_JniHarness_uploadScore(JNIEnv*, jclass, jint best, jint hero) {
    CSaveData* rec = GetSaveData();
    rec->nBestScore = best;
    // Only the low eight bits are kept, so hero must be 0 to 255; 256 would become 0.
    rec->cRoleChoose = static_cast<uint8_t>(hero);
    rec->UploadScore();
}

JNIEXPORT void JNICALL Java_JniHarness_moreGames(JNIEnv*, jclass) {
    GetSaveData()->OnMoreGames();
}

JNIEXPORT void JNICALL Java_JniHarness_quitGame(JNIEnv*, jclass, jint value) {
    QuitGame(value);
}

JNIEXPORT void JNICALL Java_JniHarness_tip(JNIEnv* env, jclass, jstring title, jstring message) {
    // The converted strings are temporaries that live until this call returns, so the pointers are
    // valid only during it.
    showTipDialog(jni::JniHelper::ToUtf8(env, title, 1024).c_str(),
                  jni::JniHelper::ToUtf8(env, message, 1024).c_str());
}

JNIEXPORT jboolean JNICALL Java_JniHarness_directorEnded(JNIEnv*, jclass) {
    return eng::Director::getInstance()->isEnded() ? JNI_TRUE : JNI_FALSE;
}
}
