/*
 * Converts the game's arguments to JNI types and calls the Java method by name and signature;
 * CallStaticVoid's result is dropped, so a failed call goes unreported to the game.
 */
#include "platform/jni/JniJavaSide.h"

#include "platform/jni/JniHelper.h"

namespace jni {

void JniJavaSide::UploadRank(const std::string& name, int score, int face) {
    JNIEnv* env = JniHelper::Env();
    if (!env || name.empty()) return;
    jstring jname = JniHelper::ToJava(env, name);
    if (!jname) return;
    JniHelper::CallStaticVoid("UploadRank", "(Ljava/lang/String;II)V", jname, static_cast<jint>(score),
                              static_cast<jint>(face));
    env->DeleteLocalRef(jname);
}

void JniJavaSide::MoreGames() {
    JniHelper::CallStaticVoid("MoreGames", "()V");
}

void JniJavaSide::QuitGame(int value) {
    JniHelper::CallStaticVoid("QuitGame", "(I)V", static_cast<jint>(value));
}

void JniJavaSide::showTipDialog(const std::string& title, const std::string& message) {
    JNIEnv* env = JniHelper::Env();
    if (!env) return;
    jstring jt = JniHelper::ToJava(env, title);
    jstring jm = JniHelper::ToJava(env, message);
    if (jt && jm)
        JniHelper::CallStaticVoid("showTipDialog", "(Ljava/lang/String;Ljava/lang/String;)V", jt, jm);
    // Either conversion may have failed alone, so each reference is released on its own; on a
    // thread that rarely returns to Java, unreleased ones would pile up.
    if (jt) env->DeleteLocalRef(jt);
    if (jm) env->DeleteLocalRef(jm);
}

} // namespace jni
