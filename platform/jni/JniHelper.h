#pragma once
// The bridge's JNI plumbing: the Java VM and a global reference to the Java
// class, cached at load; strings converted through UTF-16 (the JVM's own form,
// unlike its modified UTF-8); static void methods looked up on every call, with
// their local references released and any Java exception cleared.

#include <jni.h>

#include <string>

namespace jni {

// The Java class every call goes to.
constexpr const char* kClassPath = "tarvek/smsPack/JniTestHelper";

class JniHelper {
public:
    // JNI_OnLoad: caches the VM and the class. Returns the JNI version.
    static jint OnLoad(JavaVM* vm);
    // The calling thread's environment, attaching it when needed; nullptr without a VM.
    static JNIEnv* Env();
    static jclass Class() { return s_class; }
    // A Java string as UTF-8, cut on a character boundary at maxBytes; unpaired
    // surrogates become U+FFFD. `isNull` tells a null reference from "".
    static std::string ToUtf8(JNIEnv* env, jstring s, size_t maxBytes, bool* isNull = nullptr);
    // UTF-8 (malformed bytes as U+FFFD) to a new local Java string.
    static jstring ToJava(JNIEnv* env, const std::string& utf8);
    // Calls a static void method of the class; false (and nothing done) when the
    // method is missing or the call threw.
    static bool CallStaticVoid(const char* name, const char* signature, ...);
    // Clears a pending Java exception, logging it; true when there was one.
    static bool ClearException(JNIEnv* env, const char* where);

private:
    static JavaVM* s_vm;
    static jclass s_class;
};

} // namespace jni
