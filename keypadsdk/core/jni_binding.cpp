// The Java binding of libPolvaneSDK.so: the static native methods of com.polvane.sdk.PolvaneARS
// forward to the C exports, and the nine callback slots point at bridges that call the class's
// static Java methods on the SDK's threads.
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "keypadsdk/polvane_sdk.h"
#include "keypadsdk/sdk_instance.h"
#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/thread_ending.h"
#include "keypadsdk/thread_utils.h"
#include "platform/thread.h"

#define POLVANE_JNI(name) extern "C" JNIEXPORT auto JNICALL Java_com_polvane_sdk_PolvaneARS_##name

namespace keypad {
namespace {

enum Callback { kConnect, kHDParam, kVote, kKey, kSta, kLog, kHDParamBySn, kKeypadParam, kVoiceStream, kCallbacks };

struct CallbackMethod {
  const char* name;
  const char* signature;
};
constexpr CallbackMethod kMethods[kCallbacks] = {
    {"onConnectEventCallBack", "(II[B)V"},     {"onHDParamCallBack", "(II[B)V"},
    {"onVoteEventCallBack", "(II[B)V"},        {"onKeyEventCallBack", "(II[BIF[B)V"},
    {"onStaEventCallBack", "([B)V"},           {"onLogEventCallBack", "([B)V"},
    {"onHDParamBySnCallBack", "([BI[B)V"},     {"onKeypadParamCallBack", "(II[BI[B)V"},
    {"onVoiceStreamCallBack", "(I[BIII[BII)V"},
};

// What init binds: published whole before any slot points at a bridge, and never freed (a
// bridge may still read an earlier record while init runs again).
struct Binding {
  JavaVM* vm = nullptr;
  jint version = 0;
  jclass cls = nullptr;  // global reference
  jmethodID methods[kCallbacks] = {};
};
std::atomic<const Binding*> binding{nullptr};
// Set once the VM is about to exit: threads no longer enter or leave it (a thread that did
// would wait forever for the VM's final safepoint).
std::atomic<bool> vmExiting{false};

// Describes a pending Java exception to the log and clears it, so the thread can go on
// calling JNI.
void clearException(JNIEnv* env, const char* where) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "Java exception";
  if (thrown) {
    jclass object = env->FindClass("java/lang/Object");
    jmethodID toString = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (described) {
      if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(described, chars);
      }
      env->DeleteLocalRef(described);
    }
    if (object) env->DeleteLocalRef(object);
    env->DeleteLocalRef(thrown);
  }
  LogBoundaryError(where, text.c_str());
}

// Detaches the SDK thread from the VM before the thread ends, as JNI requires of every thread
// that attached itself. Leaving the VM is a call into it like any event: once the VM stops
// its threads for good (at exit) it never returns, so it counts as a host call the exit path
// does not wait for, and none is made once the library is ending.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (!vm || vmExiting) return;
    HostCallScope call;
    if (call.entered()) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attached;

// The calling thread's environment, attaching the thread as a daemon the first time.
JNIEnv* threadEnv(const Binding& b) {
  JNIEnv* env = nullptr;
  if (b.vm->GetEnv(reinterpret_cast<void**>(&env), b.version) == JNI_OK && env) return env;
  std::string name = platform::currentThreadName();
  JavaVMAttachArgs args{b.version, name.empty() ? nullptr : name.data(), nullptr};
  if (b.vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) env = nullptr;
  if (!env) {
    std::fputs("getEnv return NULL !!!!!!!\n", stdout);
    return nullptr;
  }
  attached.vm = b.vm;
  return env;
}

// A text out of the SDK: a new byte array without the terminating zero, or null when missing.
class OutBytes {
 public:
  OutBytes(JNIEnv* env, const char* text) : OutBytes(env, text, text ? static_cast<jsize>(std::strlen(text)) : 0) {}
  OutBytes(JNIEnv* env, const void* data, jsize n) : env_(env) {
    if (!data) return;
    n = std::max<jsize>(n, 0);
    array_ = env->NewByteArray(n);
    if (array_ && n > 0) env->SetByteArrayRegion(array_, 0, n, static_cast<const jbyte*>(data));
  }
  ~OutBytes() {
    if (array_) env_->DeleteLocalRef(array_);
  }
  OutBytes(const OutBytes&) = delete;
  OutBytes& operator=(const OutBytes&) = delete;
  jbyteArray get() const { return array_; }

 private:
  JNIEnv* env_;
  jbyteArray array_ = nullptr;
};

// Calls one static Java method of the bound class with the arguments `make` builds from the
// thread's environment; an exception it throws is logged and cleared.
template <typename Make>
void callJava(Callback which, Make&& make) {
  const Binding* b = binding.load();
  if (!b || !b->methods[which]) return;
  JNIEnv* env = threadEnv(*b);
  if (!env) return;
  make(env, b->cls, b->methods[which]);
  clearException(env, kMethods[which].name);
}

extern "C" {
int connectBridge(int baseId, int mode, const char* info) {
  callJava(kConnect, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes i(env, info);
    env->CallStaticVoidMethod(c, m, baseId, mode, i.get());
  });
  return 0;
}
void hdParamBridge(int baseId, int mode, const char* info) {
  callJava(kHDParam, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes i(env, info);
    env->CallStaticVoidMethod(c, m, baseId, mode, i.get());
  });
}
void voteBridge(int baseId, int mode, const char* info) {
  callJava(kVote, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes i(env, info);
    env->CallStaticVoidMethod(c, m, baseId, mode, i.get());
  });
}
void keyBridge(int baseId, int keyId, const char* keySn, int mode, float time, const char* info) {
  callJava(kKey, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes sn(env, keySn), i(env, info);
    // A float travels as a double through the variable argument list; Java reads it as a float.
    env->CallStaticVoidMethod(c, m, baseId, keyId, sn.get(), mode, static_cast<jdouble>(time), i.get());
  });
}
void staBridge(const char* text) {
  callJava(kSta, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes t(env, text);
    env->CallStaticVoidMethod(c, m, t.get());
  });
}
void logBridge(const char* text) {
  callJava(kLog, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes t(env, text);
    env->CallStaticVoidMethod(c, m, t.get());
  });
}
int hdParamBySnBridge(const char* sn, int mode, const char* info) {
  callJava(kHDParamBySn, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes s(env, sn), i(env, info);
    env->CallStaticVoidMethod(c, m, s.get(), mode, i.get());
  });
  return 0;
}
void keypadParamBridge(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  callJava(kKeypadParam, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes sn(env, keySn), i(env, info);
    env->CallStaticVoidMethod(c, m, baseId, keyId, sn.get(), mode, i.get());
  });
}
void voiceStreamBridge(int keyId, const char* keySn, int sampleRate, int bits, int channels, unsigned char* data,
                       int len, int endFlag) {
  callJava(kVoiceStream, [&](JNIEnv* env, jclass c, jmethodID m) {
    OutBytes sn(env, keySn), d(env, data, len);
    env->CallStaticVoidMethod(c, m, keyId, sn.get(), sampleRate, bits, channels, d.get(), len, endFlag);
  });
}
}  // extern "C"

// A byte array into the SDK: its bytes copied by the array's length, followed by zeros, so a
// text ends at its first zero byte or at the end of the array, and a 16-byte raw block is
// always readable. Null stays null.
class InBytes {
 public:
  InBytes(JNIEnv* env, jbyteArray array) {
    if (!array) return;
    const jsize n = env->GetArrayLength(array);
    bytes_.assign(static_cast<std::size_t>(n) + 17, 0);
    if (n > 0) env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(bytes_.data()));
    length_ = n;
    present_ = true;
  }
  const char* get() const { return present_ ? bytes_.data() : nullptr; }
  jsize length() const { return length_; }

 private:
  std::vector<char> bytes_;
  jsize length_ = 0;
  bool present_ = false;
};

}  // namespace
}  // namespace keypad

using keypad::InBytes;

POLVANE_JNI(init)(JNIEnv* env, jclass cls) -> jint {
  auto* b = new keypad::Binding;
  env->GetJavaVM(&b->vm);
  b->version = env->GetVersion();
  b->cls = static_cast<jclass>(env->NewGlobalRef(cls));
  for (int i = 0; i < keypad::kCallbacks; ++i) {
    b->methods[i] = env->GetStaticMethodID(cls, keypad::kMethods[i].name, keypad::kMethods[i].signature);
    keypad::clearException(env, keypad::kMethods[i].name);  // a missing method: its events are dropped
  }
  keypad::vmExiting = false;
  // A VM holds every thread that calls into it once it exits: the exit path leaves those.
  keypad::setHostCallsMayNeverReturn();
  keypad::binding.store(b);
  keypad::CallbackSlots& slots = keypad::callbackSlots();
  slots.connect = keypad::connectBridge;
  slots.hdParam = keypad::hdParamBridge;
  slots.vote = keypad::voteBridge;
  slots.key = keypad::keyBridge;
  slots.sta = keypad::staBridge;
  slots.log = keypad::logBridge;
  slots.hdParamBySn = keypad::hdParamBySnBridge;
  slots.keypadParam = keypad::keypadParamBridge;
  slots.voiceStream = keypad::voiceStreamBridge;
  return 1;
}

// Run by the class's shutdown hook before the VM exits: events stop reaching Java, and the
// SDK's threads stay attached rather than try to leave a VM that is going away. Calls into
// Java under way are not waited for: one of them may be the very listener that called
// System.exit, and the library's exit path leaves such threads to the VM.
POLVANE_JNI(release0)(JNIEnv*, jclass) -> void {
  keypad::binding.store(nullptr);
  keypad::vmExiting = true;
}

// Methods that follow the C exports, argument for argument.
POLVANE_JNI(connect0)(JNIEnv* env, jclass, jint mode, jbyteArray text) -> jint {
  return Connect(mode, InBytes(env, text).get());
}
POLVANE_JNI(writeHDParam0)(JNIEnv* env, jclass, jint baseId, jint mode, jbyteArray info) -> jint {
  return WriteHDParam(baseId, mode, InBytes(env, info).get());
}
POLVANE_JNI(readHDParam20)(JNIEnv* env, jclass, jint baseId, jint mode, jbyteArray info) -> jint {
  return ReadHDParam2(baseId, mode, InBytes(env, info).get());
}
POLVANE_JNI(writeHDParamBySn0)(JNIEnv* env, jclass, jbyteArray sn, jint mode, jbyteArray info) -> jint {
  return WriteHDParamBySn(InBytes(env, sn).get(), mode, InBytes(env, info).get());
}
POLVANE_JNI(readHDParamBySn0)(JNIEnv* env, jclass, jbyteArray sn, jint mode) -> jint {
  return ReadHDParamBySn(InBytes(env, sn).get(), mode);
}
POLVANE_JNI(keypadFirmwareUpdate0)(JNIEnv* env, jclass, jint baseId, jbyteArray filePath, jbyteArray version,
                                   jint hardware, jint keyMode, jbyteArray keypads) -> jint {
  return KeypadFirmwareUpdate(baseId, InBytes(env, filePath).get(), InBytes(env, version).get(), hardware, keyMode,
                              InBytes(env, keypads).get());
}
POLVANE_JNI(deviceFirmwareUpdate0)(JNIEnv* env, jclass, jint baseId, jbyteArray filePath, jint deviceType,
                                   jbyteArray groups) -> jint {
  return DeviceFirmwareUpdate(baseId, InBytes(env, filePath).get(), deviceType, InBytes(env, groups).get());
}
POLVANE_JNI(writeKeypadShareholder0)(JNIEnv* env, jclass, jint baseId, jint keyId, jbyteArray keySn, jint encode,
                                     jbyteArray name, jint nameLen) -> jint {
  InBytes n(env, name);
  // The name never reaches past its array.
  return WriteKeypadShareholder(baseId, keyId, InBytes(env, keySn).get(), encode, n.get(),
                                std::min<jint>(nameLen, n.length()));
}
POLVANE_JNI(writeKeypadShares0)(JNIEnv* env, jclass, jint baseId, jint keyId, jbyteArray keySn, jint ballots,
                                jint bolMode) -> jint {
  return WriteKeypadShares(baseId, keyId, InBytes(env, keySn).get(), ballots, bolMode);
}
POLVANE_JNI(writeKeypadDataTable0)(JNIEnv* env, jclass, jint baseId, jint keyId, jbyteArray keySn, jint downType,
                                   jint downId, jbyteArray filePath) -> jint {
  return WriteKeypadDataTable(baseId, keyId, InBytes(env, keySn).get(), downType, downId, InBytes(env, filePath).get());
}
POLVANE_JNI(writeKeypadParam0)(JNIEnv* env, jclass, jint baseId, jint keyId, jbyteArray keySn, jint mode,
                               jbyteArray info) -> jint {
  return WriteKeypadParam(baseId, keyId, InBytes(env, keySn).get(), mode, InBytes(env, info).get());
}
POLVANE_JNI(readKeypadParam0)(JNIEnv* env, jclass, jint baseId, jint keyId, jbyteArray keySn, jint mode,
                              jbyteArray info) -> jint {
  return ReadKeypadParam(baseId, keyId, InBytes(env, keySn).get(), mode, InBytes(env, info).get());
}
POLVANE_JNI(voteStart0)(JNIEnv* env, jclass, jint mode, jbyteArray info) -> jint {
  return VoteStart(mode, InBytes(env, info).get());
}
POLVANE_JNI(voteStart20)(JNIEnv* env, jclass, jint baseId, jint mode, jbyteArray info) -> jint {
  return VoteStart2(baseId, mode, InBytes(env, info).get());
}
POLVANE_JNI(voteStartExt0)(JNIEnv* env, jclass, jint baseId, jint mode, jbyteArray info, jbyteArray title,
                           jbyteArray keySnList) -> jint {
  return VoteStartExt(baseId, mode, InBytes(env, info).get(), InBytes(env, title).get(), InBytes(env, keySnList).get());
}
POLVANE_JNI(voteStopByMsg0)(JNIEnv* env, jclass, jbyteArray msg) -> jint { return VoteStopByMsg(InBytes(env, msg).get()); }
POLVANE_JNI(voteStopByMsg20)(JNIEnv* env, jclass, jint baseId, jbyteArray msg) -> jint {
  return VoteStopByMsg2(baseId, InBytes(env, msg).get());
}
POLVANE_JNI(getResultBySN0)(JNIEnv* env, jclass, jbyteArray keypads, jint resultType, jint resultId) -> jint {
  return GetResultBySN(InBytes(env, keypads).get(), resultType, resultId);
}
POLVANE_JNI(getResultBySN20)(JNIEnv* env, jclass, jint baseId, jbyteArray keypads, jint resultType,
                             jint resultId) -> jint {
  return GetResultBySN2(baseId, InBytes(env, keypads).get(), resultType, resultId);
}
POLVANE_JNI(getMultiResultByID0)(JNIEnv* env, jclass, jbyteArray keypads, jint resultType, jint resultId) -> jint {
  return GetMultiResultByID(InBytes(env, keypads).get(), resultType, resultId);
}
POLVANE_JNI(setDemoMode0)(JNIEnv* env, jclass, jint mode, jbyteArray text, jint value) -> jint {
  return SetDemoMode(mode, InBytes(env, text).get(), value);
}
POLVANE_JNI(setLogOn0)(JNIEnv*, jclass, jint n) -> jint { return SetLogOn(n); }
POLVANE_JNI(stopDownload0)(JNIEnv*, jclass, jint baseId) -> jint { return StopDownload(baseId); }
POLVANE_JNI(setTitleAndSns0)(JNIEnv* env, jclass, jint baseId, jbyteArray title, jbyteArray keypads) -> jint {
  return SetTitleAndSns(baseId, InBytes(env, title).get(), InBytes(env, keypads).get());
}
POLVANE_JNI(setAudioFormat0)(JNIEnv*, jclass, jint format) -> jint { return setAudioFormat(format); }

// Methods that are the C export itself.
POLVANE_JNI(exitGetResult0)(JNIEnv*, jclass) -> jint { return ExitGetResult(); }
POLVANE_JNI(voteStop0)(JNIEnv*, jclass) -> jint { return VoteStop(); }
POLVANE_JNI(getStaIP0)(JNIEnv*, jclass) -> jint { return GetStaIP(); }
POLVANE_JNI(readNFCData0)(JNIEnv*, jclass) -> jint { return ReadNFCData(); }
POLVANE_JNI(openNfcReader0)(JNIEnv*, jclass) -> jint { return OpenNfcReader(); }
POLVANE_JNI(closeNfcReader0)(JNIEnv*, jclass) -> jint { return CloseNfcReader(); }
POLVANE_JNI(firewallConfig0)(JNIEnv*, jclass) -> jint { return FirewallConfig(); }
POLVANE_JNI(checkBaseConnection0)(JNIEnv*, jclass) -> jint { return CheckBaseConnection(); }
POLVANE_JNI(stopTaskAndFree0)(JNIEnv*, jclass) -> jint { return StopTaskAndFree(); }

// Methods whose command is the same as that of a C export of another shape.
POLVANE_JNI(disconnect0)(JNIEnv*, jclass, jint baseId) -> jint { return Disconnect(baseId); }
POLVANE_JNI(readHDParam0)(JNIEnv*, jclass, jint baseId, jint mode) -> jint { return ReadHDParam(baseId, mode); }
POLVANE_JNI(voteStop20)(JNIEnv*, jclass, jint baseId) -> jint { return VoteStop2(baseId); }
POLVANE_JNI(sendExamMultiAnswer0)(JNIEnv* env, jclass, jbyteArray answers) -> jint {
  return SendExamMultiAnswer(InBytes(env, answers).get());
}
POLVANE_JNI(sendExamMultiAnswer20)(JNIEnv* env, jclass, jint baseId, jbyteArray answers) -> jint {
  return SendExamMultiAnswer2(baseId, InBytes(env, answers).get());
}
POLVANE_JNI(SendExamChoiceAnswer1000)(JNIEnv* env, jclass, jint baseId, jbyteArray answers) -> jint {
  return SendExamChoiceAnswer100(baseId, InBytes(env, answers).get());
}
POLVANE_JNI(getMultiResultByID20)(JNIEnv* env, jclass, jint baseId, jbyteArray keypads, jint resultType,
                                  jint resultId) -> jint {
  return GetMultiResultByID2(baseId, InBytes(env, keypads).get(), resultType, resultId);
}
POLVANE_JNI(exitGetResult20)(JNIEnv*, jclass, jint baseId) -> jint { return ExitGetResult2(baseId); }

// Card-reader stand-ins and the version.
POLVANE_JNI(writeNFCData0)(JNIEnv*, jclass, jbyteArray, jbyteArray, jbyteArray, jbyteArray) -> jint { return 1; }
POLVANE_JNI(addAppToWhiteList0)(JNIEnv*, jclass, jbyteArray, jbyteArray) -> jint { return AddAppToWhiteList(); }
POLVANE_JNI(getVersion0)(JNIEnv* env, jclass) -> jstring { return env->NewStringUTF(keypad::kSdkVersion); }
