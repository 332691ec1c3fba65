// penlink: the Node add-on that runs both pen libraries on a worker thread and hands their
// events to JavaScript callbacks.
//
//   startThread(onStroke, onPenInfo, onConnect, onDisconnect, onMemoryFillLevel,
//               onBatteryCapacity, onStartError)
//   stopThread()

#include <node_api.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "pen_worker.h"

namespace {

constexpr int kCallbacks = 7;

// At most 1000 records wait in the function's queue: the worker then waits for JavaScript, so
// the event queue fills and the libraries' threads wait in their turn (memory stays bounded
// when a callback is slow).
constexpr std::size_t kCallQueueSize = 1000;

// One thread-safe function carries every record, so JavaScript sees the events in the order
// the libraries raised them (separate functions per callback would each keep their own order
// only); the record's type picks the callback.
struct AddonData {
  napi_async_work work = nullptr;  // one work item at a time
  napi_threadsafe_function events = nullptr;
  bool eventsReleased = false;  // the JavaScript side's hold on `events` is given back
  bool exitListenerSet = false;
  napi_ref callbacks[kCallbacks] = {};  // in the order of the startThread arguments
  // Set while a worker may still call `events`; the environment's clean-up waits for it.
  std::mutex workerMutex;
  std::condition_variable workerDone;
  bool workerBusy = false;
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
  napi_threadsafe_function events = addon->events;
  bool held = napi_acquire_threadsafe_function(events) == napi_ok;
  penlink::runPenLibraries(running, [events, &held](penlink::RecordPtr r) {
    if (!held) return;
    const napi_status status = napi_call_threadsafe_function(events, r.get(), napi_tsfn_blocking);
    if (status == napi_ok) {
      r.release();
    } else if (status == napi_closing) {
      // JavaScript runs no more (the process or its environment is ending); the hold went
      // with the closing. Nothing could deliver the next records: the run ends.
      held = false;
      penlink::stopPenLibraries();
    }
  });
  if (held) napi_release_threadsafe_function(events, napi_tsfn_release);
  std::lock_guard g(addon->workerMutex);
  addon->workerBusy = false;
  addon->workerDone.notify_all();
}

// Ends a run when the process or the environment ends without stopThread: the worker, the
// producers waiting on a full queue and a worker waiting for room in the function's queue are
// all released, so the worker ends and Node's exit, which waits for it, completes.
void EndWork(AddonData* addon, bool waitForWorker) {
  running = false;
  penlink::stopPenLibraries();
  if (!addon->work) return;
  if (addon->events && !addon->eventsReleased) {
    addon->eventsReleased = true;
    napi_release_threadsafe_function(addon->events, napi_tsfn_abort);
  }
  if (!waitForWorker) return;
  std::unique_lock lock(addon->workerMutex);
  addon->workerDone.wait(lock, [addon] { return !addon->workerBusy; });
}

// process.on('exit'): runs on process.exit(), an uncaught exception (also one thrown by a
// callback) and the natural end; Node then exits without running the environment's clean-up
// hooks, but waits for the worker.
napi_value OnProcessExit(napi_env env, napi_callback_info info) {
  void* data = nullptr;
  if (napi_get_cb_info(env, info, nullptr, nullptr, nullptr, &data) == napi_ok && data)
    EndWork(static_cast<AddonData*>(data), false);
  return nullptr;
}

// The environment's clean-up (a worker thread's end, an embedder): the function is deleted
// right after, so the worker must be done with it first.
void OnEnvironmentCleanup(void* data) { EndWork(static_cast<AddonData*>(data), true); }

void CompleteWork(napi_env env, napi_status, void* data) {
  auto* addon = static_cast<AddonData*>(data);
  if (addon->events && !addon->eventsReleased) napi_release_threadsafe_function(addon->events, napi_tsfn_release);
  addon->events = nullptr;
  addon->eventsReleased = false;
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
  if (!addon->exitListenerSet) {
    napi_value global, process, on, exitName, listener, result;
    NAPI_CALL(env, napi_get_global(env, &global));
    NAPI_CALL(env, napi_get_named_property(env, global, "process", &process));
    NAPI_CALL(env, napi_get_named_property(env, process, "on", &on));
    NAPI_CALL(env, napi_create_string_utf8(env, "exit", NAPI_AUTO_LENGTH, &exitName));
    NAPI_CALL(env, napi_create_function(env, "penlinkExit", NAPI_AUTO_LENGTH, OnProcessExit, addon, &listener));
    napi_value onArgs[] = {exitName, listener};
    NAPI_CALL(env, napi_call_function(env, process, on, 2, onArgs, &result));
    addon->exitListenerSet = true;
  }
  NAPI_CALL(env, napi_create_threadsafe_function(env, nullptr, nullptr, name, kCallQueueSize, 1, nullptr, nullptr,
                                                 addon, CallJs, &addon->events));
  addon->eventsReleased = false;
  running = true;
  NAPI_CALL(env, napi_create_async_work(env, nullptr, name, ExecuteWork, CompleteWork, addon, &addon->work));
  {
    std::lock_guard g(addon->workerMutex);
    addon->workerBusy = true;
  }
  if (napi_queue_async_work(env, addon->work) != napi_ok) {
    std::lock_guard g(addon->workerMutex);
    addon->workerBusy = false;  // no worker will say it is done
    NAPI_CALL(env, napi_generic_failure);
  }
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
  napi_remove_env_cleanup_hook(env, OnEnvironmentCleanup, addon);
  if (addon->work) {
    // Unloaded while working (the process is ending): let the worker finish on its own.
    running = false;
    penlink::stopPenLibraries();
    return;
  }
  for (auto& ref : addon->callbacks) {
    if (ref) napi_delete_reference(env, ref);
    ref = nullptr;
  }
  // The process's exit listener keeps its data until the process ends.
  if (!addon->exitListenerSet) delete addon;
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  auto* addon = new AddonData;
  // Enumerable, writable and configurable, as the functions of Node's own modules are, so
  // Object.keys() and spreading the module see them.
  napi_property_descriptor methods[] = {
      {"startThread", nullptr, StartThread, nullptr, nullptr, nullptr, napi_default_jsproperty, addon},
      {"stopThread", nullptr, StopThread, nullptr, nullptr, nullptr, napi_default_jsproperty, addon},
  };
  NAPI_CALL(env, napi_define_properties(env, exports, 2, methods));
  NAPI_CALL(env, napi_wrap(env, exports, addon, FinalizeAddonData, nullptr, nullptr));
  NAPI_CALL(env, napi_add_env_cleanup_hook(env, OnEnvironmentCleanup, addon));
  return exports;
}

extern "C" NAPI_MODULE_EXPORT int32_t node_api_module_get_api_version_v1() { return NAPI_VERSION; }
