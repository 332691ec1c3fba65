// The bridges of the Java binding against a recording stand-in of the JVM's function tables:
// arguments in the order of the Java signatures, null arrays for missing texts, attaching and
// detaching SDK threads, and Java exceptions cleared after each call.
#include <jni.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keypadsdk/polvane_ars.h"

extern "C" JNIEXPORT jint JNICALL Java_com_polvane_sdk_PolvaneARS_init(JNIEnv* env, jclass cls);

namespace {

const char* const kNames[] = {"onConnectEventCallBack", "onHDParamCallBack",     "onVoteEventCallBack",
                              "onKeyEventCallBack",     "onStaEventCallBack",    "onLogEventCallBack",
                              "onHDParamBySnCallBack",  "onKeypadParamCallBack", "onVoiceStreamCallBack"};

// Records what the binding asks of the JVM. Byte arrays are kept as texts; "null" stands for a
// null array.
struct FakeJvm {
  JNINativeInterface_ fns{};
  JNIEnv_ env{};
  JNIInvokeInterface_ vmFns{};
  JavaVM_ vm{};
  std::mutex m;
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<std::string>> arrays;
  std::map<std::thread::id, bool> attachedThreads;
  int pendingExceptions = 0;
  int deletedArrays = 0;
  _jobject classObject{};

  FakeJvm();
  void add(const std::string& s) {
    std::lock_guard g(m);
    calls.push_back(s);
  }
  std::string last() {
    std::lock_guard g(m);
    return calls.empty() ? "" : calls.back();
  }
};
FakeJvm* jvm = nullptr;

std::string arrayText(jbyteArray a) { return a ? "[" + *reinterpret_cast<std::string*>(a) + "]" : "null"; }

// Records a Java call as "name(arg,...)", reading the arguments by the method's signature
// (jni.h's C++ CallStaticVoidMethod passes them on as a va_list).
void recordCall(JNIEnv*, jclass, jmethodID id, va_list ap) {
  const auto which = reinterpret_cast<std::uintptr_t>(id) - 1;
  std::string s = std::string(kNames[which]) + "(";
  auto i = [&] { s += std::to_string(va_arg(ap, jint)) + ","; };
  auto b = [&] { s += arrayText(va_arg(ap, jbyteArray)) + ","; };
  auto f = [&] { s += std::to_string(va_arg(ap, jdouble)) + ","; };
  switch (which) {
    case 0: case 1: case 2: i(); i(); b(); break;
    case 3: i(); i(); b(); i(); f(); b(); break;
    case 4: case 5: b(); break;
    case 6: b(); i(); b(); break;
    case 7: i(); i(); b(); i(); b(); break;
    case 8: i(); b(); i(); i(); i(); b(); i(); i(); break;
  }
  s.back() = ')';
  jvm->add(s);
}

void throwingCall(JNIEnv*, jclass, jmethodID, va_list) {
  jvm->add("threw");
  jvm->pendingExceptions = 1;
}

FakeJvm::FakeJvm() {
  env.functions = &fns;
  vm.functions = &vmFns;
  fns.GetJavaVM = [](JNIEnv*, JavaVM** out) -> jint {
    *out = &jvm->vm;
    return JNI_OK;
  };
  fns.GetVersion = [](JNIEnv*) -> jint { return JNI_VERSION_1_8; };
  fns.NewGlobalRef = [](JNIEnv*, jobject o) -> jobject { return o; };
  fns.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char*) -> jmethodID {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      if (!std::strcmp(kNames[i], name)) return reinterpret_cast<jmethodID>(i + 1);
    return nullptr;
  };
  fns.ExceptionCheck = [](JNIEnv*) -> jboolean { return jvm->pendingExceptions > 0; };
  fns.ExceptionOccurred = [](JNIEnv*) -> jthrowable { return nullptr; };
  fns.ExceptionClear = [](JNIEnv*) {
    jvm->pendingExceptions = 0;
    jvm->add("cleared");
  };
  fns.NewByteArray = [](JNIEnv*, jsize) -> jbyteArray {
    std::lock_guard g(jvm->m);
    jvm->arrays.push_back(std::make_unique<std::string>());
    return reinterpret_cast<jbyteArray>(jvm->arrays.back().get());
  };
  fns.SetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, const jbyte* bytes) {
    reinterpret_cast<std::string*>(a)->assign(reinterpret_cast<const char*>(bytes) + start, static_cast<std::size_t>(n));
  };
  fns.DeleteLocalRef = [](JNIEnv*, jobject) { ++jvm->deletedArrays; };
  fns.CallStaticVoidMethodV = recordCall;
  vmFns.GetEnv = [](JavaVM*, void** out, jint) -> jint {
    std::lock_guard g(jvm->m);
    if (!jvm->attachedThreads[std::this_thread::get_id()]) return JNI_EDETACHED;
    *out = &jvm->env;
    return JNI_OK;
  };
  vmFns.AttachCurrentThreadAsDaemon = [](JavaVM*, void** out, void* args) -> jint {
    auto* a = static_cast<JavaVMAttachArgs*>(args);
    jvm->add(std::string("attach as daemon:") + (a && a->name ? a->name : ""));
    std::lock_guard g(jvm->m);
    jvm->attachedThreads[std::this_thread::get_id()] = true;
    *out = &jvm->env;
    return JNI_OK;
  };
  vmFns.DetachCurrentThread = [](JavaVM*) -> jint {
    jvm->add("detach");
    std::lock_guard g(jvm->m);
    jvm->attachedThreads[std::this_thread::get_id()] = false;
    return JNI_OK;
  };
}

class JniBridge : public testing::Test {
 protected:
  void SetUp() override {
    jvm = &fake;
    fake.attachedThreads[std::this_thread::get_id()] = true;
    ASSERT_EQ(Java_com_polvane_sdk_PolvaneARS_init(&fake.env, reinterpret_cast<jclass>(&fake.classObject)), 1);
  }
  FakeJvm fake;
};

TEST_F(JniBridge, EachSlotCallsItsJavaMethodWithArgumentsInOrderAndNullForMissingTexts) {
  keypad::CallbackSlots& s = keypad::callbackSlots();
  unsigned char pcm[] = {'p', 'c', 'm', '!'};
  struct Case {
    std::function<void()> raise;
    const char* call;
  } cases[] = {
      {[&] { s.connect.load()(1, 2, "1"); }, "onConnectEventCallBack(1,2,[1])"},
      {[&] { s.connect.load()(1, 2, nullptr); }, "onConnectEventCallBack(1,2,null)"},
      {[&] { s.hdParam.load()(3, 31, "42"); }, "onHDParamCallBack(3,31,[42])"},
      {[&] { s.vote.load()(4, 1, ""); }, "onVoteEventCallBack(4,1,[])"},
      {[&] { s.key.load()(5, 6, "0000000007", 8, 1.5f, nullptr); },
       "onKeyEventCallBack(5,6,[0000000007],8,1.500000,null)"},
      {[&] { s.sta.load()(nullptr); }, "onStaEventCallBack(null)"},
      {[&] { s.log.load()("line"); }, "onLogEventCallBack([line])"},
      {[&] { s.hdParamBySn.load()("0000000009", 10, nullptr); }, "onHDParamBySnCallBack([0000000009],10,null)"},
      {[&] { s.keypadParam.load()(11, 12, nullptr, 13, "info"); }, "onKeypadParamCallBack(11,12,null,13,[info])"},
      {[&] { s.voiceStream.load()(14, "0000000015", 16000, 16, 1, pcm, 3, 1); },
       "onVoiceStreamCallBack(14,[0000000015],16000,16,1,[pcm],3,1)"},
      {[&] { s.voiceStream.load()(14, "0000000015", 16000, 16, 1, nullptr, 3, 0); },
       "onVoiceStreamCallBack(14,[0000000015],16000,16,1,null,3,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    c.raise();
    EXPECT_EQ(fake.last(), c.call);
  }
  EXPECT_EQ(fake.deletedArrays, static_cast<int>(fake.arrays.size()));  // every array made was released
}

TEST_F(JniBridge, AnSdkThreadAttachesAsDaemonOnceAndDetachesAtItsEnd) {
  std::thread t([] {
    keypad::callbackSlots().log.load()("a");
    keypad::callbackSlots().log.load()("b");
  });
  t.join();
  std::vector<std::string> want = {"attach as daemon:", "onLogEventCallBack([a])", "onLogEventCallBack([b])", "detach"};
  EXPECT_EQ(fake.calls, want);
}

TEST_F(JniBridge, AJavaExceptionIsClearedAfterTheCallAndLaterEventsGoOn) {
  fake.fns.CallStaticVoidMethodV = throwingCall;
  keypad::callbackSlots().vote.load()(1, 1, "1");
  keypad::callbackSlots().vote.load()(1, 1, "1");
  std::vector<std::string> want = {"threw", "cleared", "threw", "cleared"};
  EXPECT_EQ(fake.calls, want);
  EXPECT_EQ(fake.pendingExceptions, 0);
}

}  // namespace
