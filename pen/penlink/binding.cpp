// penlink: the Node add-on that runs both pen libraries on a worker thread and hands their
// events to JavaScript callbacks.
//
//   startThread(onStroke, onPenInfo, onConnect, onDisconnect, onMemoryFillLevel,
//               onBatteryCapacity, onStartError)
//   stopThread()

#include <node_api.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "pen_worker.h"

namespace {

constexpr int kCallbacks = 7;

// One thread-safe function carries every record, so JavaScript sees the events in the order
// the libraries raised them (separate functions per callback would each keep their own order
// only); the record's type picks the callback.
struct AddonData {
  napi_async_work work = nullptr;  // one work item at a time
  napi_threadsafe_function events = nullptr;
  napi_ref callbacks[kCallbacks] = {};  // in the order of the startThread arguments
};

// The callback of a record: 0 (onStroke) for coordinates, pen ups and pen downs, else its type.
int callbackIndex(std::int32_t type) {
  using T = penlink::PenEventRecord;
  return type == T::coordinate || type == T::penUp || type == T::penDown ? 0 : type;
}

std::atomic<bool> running{false};

// A Node-API call that fails is a programming error: it is raised as a JavaScript error
// naming this source and line.
#define NAPI_STRINGIFY2(x) #x
#define NAPI_STRINGIFY(x) NAPI_STRINGIFY2(x)
#define NAPI_CALL(env, call)                                                                  \
  do {                                                                                        \
    if ((call) != napi_ok) {                                                                  \
      napi_throw_error((env), nullptr, "status == napi_ok (binding:" NAPI_STRINGIFY(__LINE__) ")"); \
      return nullptr;                                                                         \
    }                                                                                         \
  } while (0)

napi_value number(napi_env env, double v) {
  napi_value n;
  napi_create_double(env, v, &n);
  return n;
}

napi_value text(napi_env env, const std::string& s) {
  napi_value t;
  napi_create_string_utf8(env, s.data(), s.size(), &t);
  return t;
}

// On the JavaScript thread: the record's arguments for its callback, then the call.
void CallJs(napi_env env, napi_value, void* context, void* data) {
  penlink::RecordPtr r(static_cast<penlink::PenEventRecord*>(data));
  if (!env) return;  // the environment is going away: only free the record
  auto* addon = static_cast<AddonData*>(context);
  const int index = callbackIndex(r->type);
  napi_value callback = nullptr;
  if (index < 0 || index >= kCallbacks || napi_get_reference_value(env, addon->callbacks[index], &callback) != napi_ok ||
      !callback)
    return;
  using T = penlink::PenEventRecord;
  napi_value args[8];
  std::size_t count = 0;
  auto head = [&] {
    args[count++] = number(env, double(r->time));
    args[count++] = text(env, r->pen);
    args[count++] = number(env, r->kind);
  };
  switch (r->type) {
    case T::coordinate:
    case T::penUp:
    case T::penDown:
      head();
      args[count++] = text(env, r->text);
      args[count++] = number(env, r->x);
      args[count++] = number(env, r->y);
      args[count++] = number(env, r->pressure);
      break;
    case T::penInfo:
      head();
      args[count++] = number(env, r->value);
      args[count++] = number(env, r->x);
      args[count++] = number(env, r->y);
      args[count++] = text(env, r->hardwareVersion);
      args[count++] = text(env, r->softwareVersion);
      break;
    case T::memoryFillLevel:
    case T::batteryCapacity:
      head();
      args[count++] = number(env, r->value);
      break;
    case T::startError:
      args[count++] = number(env, double(r->time));
      break;
    default:
      head();
      break;
  }
  napi_value undefined, result;
  napi_get_undefined(env, &undefined);
  if (napi_call_function(env, undefined, callback, count, args, &result) == napi_pending_exception) {
    // An exception in a callback is the host's, as if thrown from an event handler.
    napi_value error;
    napi_get_and_clear_last_exception(env, &error);
    napi_fatal_exception(env, error);
  }
}

void ExecuteWork(napi_env, void* data) {
  auto* addon = static_cast<AddonData*>(data);
  napi_acquire_threadsafe_function(addon->events);
  penlink::runPenLibraries(running, [addon](penlink::RecordPtr r) {
    if (napi_call_threadsafe_function(addon->events, r.get(), napi_tsfn_blocking) == napi_ok) r.release();
  });
  napi_release_threadsafe_function(addon->events, napi_tsfn_release);
}

void CompleteWork(napi_env env, napi_status, void* data) {
  auto* addon = static_cast<AddonData*>(data);
  if (addon->events) napi_release_threadsafe_function(addon->events, napi_tsfn_release);
  addon->events = nullptr;
  // The references stay until the function has called its last record; the next start or the
  // module's end deletes them.
  napi_delete_async_work(env, addon->work);
  addon->work = nullptr;
}

napi_value StartThread(napi_env env, napi_callback_info info) {
  std::size_t argc = kCallbacks;
  napi_value args[kCallbacks];
  void* data = nullptr;
  NAPI_CALL(env, napi_get_cb_info(env, info, &argc, args, nullptr, &data));
  auto* addon = static_cast<AddonData*>(data);
  for (std::size_t i = 0; i < kCallbacks; ++i) {
    napi_valuetype type = napi_undefined;
    if (i < argc) napi_typeof(env, args[i], &type);
    if (type != napi_function) {
      napi_throw_type_error(env, nullptr, "startThread expects seven callback functions");
      return nullptr;
    }
  }
  if (addon->work) {
    napi_throw_error(env, nullptr, "Only one work item must exist at a time");
    return nullptr;
  }
  napi_value name;
  NAPI_CALL(env, napi_create_string_utf8(env, "N-API Thread-safe Call from Async Work Item", NAPI_AUTO_LENGTH, &name));
  for (int i = 0; i < kCallbacks; ++i) {
    if (addon->callbacks[i]) napi_delete_reference(env, addon->callbacks[i]);
    NAPI_CALL(env, napi_create_reference(env, args[i], 1, &addon->callbacks[i]));
  }
  NAPI_CALL(env, napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr, addon, CallJs,
                                                 &addon->events));
  running = true;
  NAPI_CALL(env, napi_create_async_work(env, nullptr, name, ExecuteWork, CompleteWork, addon, &addon->work));
  NAPI_CALL(env, napi_queue_async_work(env, addon->work));
  return nullptr;
}

// Asks the worker to finish at once: it stops and destroys both libraries and ends, also when
// no event comes; records not yet delivered are dropped.
napi_value StopThread(napi_env, napi_callback_info) {
  running = false;
  penlink::stopPenLibraries();
  return nullptr;
}

void FinalizeAddonData(napi_env env, void* data, void*) {
  auto* addon = static_cast<AddonData*>(data);
  if (addon->work) {
    // Unloaded while working (the process is ending): let the worker finish on its own.
    running = false;
    penlink::stopPenLibraries();
    return;
  }
  for (auto& ref : addon->callbacks)
    if (ref) napi_delete_reference(env, ref);
  delete addon;
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  auto* addon = new AddonData;
  napi_property_descriptor methods[] = {
      {"startThread", nullptr, StartThread, nullptr, nullptr, nullptr, napi_default, addon},
      {"stopThread", nullptr, StopThread, nullptr, nullptr, nullptr, napi_default, addon},
  };
  NAPI_CALL(env, napi_define_properties(env, exports, 2, methods));
  NAPI_CALL(env, napi_wrap(env, exports, addon, FinalizeAddonData, nullptr, nullptr));
  return exports;
}

extern "C" NAPI_MODULE_EXPORT int32_t node_api_module_get_api_version_v1() { return NAPI_VERSION; }
