/*
 * Holds the VM and the one Java class the game calls, both stored by OnLoad(), and converts
 * strings between Java's UTF-16 and the game's UTF-8. CallStaticVoid() gets the calling thread's
 * JNIEnv from Env(), then looks the method up by name; without a VM or class it returns false.
 */
#include "platform/jni/JniHelper.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

#include <cstdarg>
#include <vector>

namespace jni {

JavaVM* JniHelper::s_vm = nullptr;
jclass JniHelper::s_class = nullptr;

jint JniHelper::OnLoad(JavaVM* vm) {
    s_vm = vm;
    JNIEnv* env = Env();
    if (env) {
        jclass local = env->FindClass(kClassPath);
        if (!local) {
            ClearException(env, "JNI_OnLoad");
            eng::LogError("JNI: class %s not found; calls to Java will do nothing", kClassPath);
        } else {
            if (s_class) env->DeleteGlobalRef(s_class);
            // The local reference from FindClass ends with the native call, so only a global one
            // may stay in a static.
            s_class = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
    }
    return JNI_VERSION_1_4;
}

JNIEnv* JniHelper::Env() {
    if (!s_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = s_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // A thread started in native code has no JNIEnv until it is attached to the VM.
    if (rc == JNI_EDETACHED && s_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    return env;
}

bool JniHelper::ClearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    eng::LogWarning("JNI: %s threw; the exception is cleared", where);
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

std::string JniHelper::ToUtf8(JNIEnv* env, jstring s, size_t maxBytes, bool* isNull) {
    if (isNull) *isNull = s == nullptr;
    std::string out;
    if (!env || !s) return out;
    jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        ClearException(env, "GetStringChars");
        return out;
    }
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = chars[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate has no valid UTF-8 form, so the replacement character stands in.
            cp = 0xFFFD;
        }
        std::string bytes = eng::utf8::encode(cp);
        // Cuts between whole characters: with a limit of 31 and 30 bytes held, a three-byte
        // character is dropped.
        if (out.size() + bytes.size() > maxBytes) break;
        out += bytes;
    }
    env->ReleaseStringChars(s, chars);
    return out;
}

jstring JniHelper::ToJava(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (char32_t cp : eng::utf8::decode(utf8)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    // Takes UTF-16 units because NewStringUTF expects modified UTF-8, which differs beyond U+FFFF.
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!s) ClearException(env, "NewString");
    return s;
}

bool JniHelper::CallStaticVoid(const char* name, const char* signature, ...) {
    JNIEnv* env = Env();
    if (!env || !s_class) return false;
    jmethodID mid = env->GetStaticMethodID(s_class, name, signature);
    if (!mid) {
        // A failed lookup leaves a Java exception pending, which must be cleared before further
        // JNI calls.
        ClearException(env, name);
        eng::LogWarning("JNI: %s.%s%s not found", kClassPath, name, signature);
        return false;
    }
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(s_class, mid, args);
    va_end(args);
    return !ClearException(env, name);
}

} // namespace jni
