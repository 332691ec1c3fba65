// A stand-in for the hidapi library, built under hidapi's soname and found first through
// LD_LIBRARY_PATH by the tests that need USB base stations. Devices are added and driven
// through the fakehid_* functions, which tests look up with dlsym.
#include <hidapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct hid_device_ {
  std::string path;
};

namespace {

struct FakeDevice {
  unsigned short vid = 0, pid = 0;
  bool present = true;
  int writeResult = -2;  // -2: accept everything written
  bool readError = false;
  std::vector<std::vector<unsigned char>> written;
  std::deque<std::vector<unsigned char>> input;
  int opens = 0;
  // Answers written reports, as a base station would (called outside the lock).
  void (*responder)(void* ctx, const char* path, const unsigned char* report, int n) = nullptr;
  void* responderContext = nullptr;
};

std::mutex m;
std::map<std::string, FakeDevice>& devices() {
  static auto* d = new std::map<std::string, FakeDevice>;
  return *d;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fakehid_add_device(const char* path, unsigned short vid, unsigned short pid) {
  std::lock_guard g(m);
  FakeDevice& d = devices()[path];
  d.vid = vid;
  d.pid = pid;
  d.present = true;
}

__attribute__((visibility("default"))) void fakehid_remove_device(const char* path) {
  std::lock_guard g(m);
  devices()[path].present = false;
}

__attribute__((visibility("default"))) void fakehid_set_responder(
    const char* path, void (*fn)(void*, const char*, const unsigned char*, int), void* ctx) {
  std::lock_guard g(m);
  devices()[path].responder = fn;
  devices()[path].responderContext = ctx;
}

__attribute__((visibility("default"))) void fakehid_reset() {
  std::lock_guard g(m);
  devices().clear();
}

__attribute__((visibility("default"))) void fakehid_queue_input(const char* path, const unsigned char* bytes, int n) {
  std::lock_guard g(m);
  devices()[path].input.emplace_back(bytes, bytes + n);
}

__attribute__((visibility("default"))) void fakehid_set_write_result(const char* path, int result) {
  std::lock_guard g(m);
  devices()[path].writeResult = result;
}

__attribute__((visibility("default"))) void fakehid_set_read_error(const char* path, int on) {
  std::lock_guard g(m);
  devices()[path].readError = on != 0;
}

// Copies the index-th report written to the device; returns its length or -1.
__attribute__((visibility("default"))) int fakehid_written(const char* path, int index, unsigned char* out, int cap) {
  std::lock_guard g(m);
  auto& w = devices()[path].written;
  if (index < 0 || index >= static_cast<int>(w.size())) return -1;
  int n = std::min<int>(cap, static_cast<int>(w[index].size()));
  std::memcpy(out, w[index].data(), n);
  return static_cast<int>(w[index].size());
}

__attribute__((visibility("default"))) int fakehid_written_count(const char* path) {
  std::lock_guard g(m);
  return static_cast<int>(devices()[path].written.size());
}

int HID_API_EXPORT hid_init(void) { return 0; }
int HID_API_EXPORT hid_exit(void) { return 0; }

struct hid_device_info HID_API_EXPORT* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
  std::lock_guard g(m);
  hid_device_info* head = nullptr;
  for (auto it = devices().rbegin(); it != devices().rend(); ++it) {
    const FakeDevice& d = it->second;
    if (!d.present || (vendor_id && vendor_id != d.vid) || (product_id && product_id != d.pid)) continue;
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    info->path = strdup(it->first.c_str());
    info->vendor_id = d.vid;
    info->product_id = d.pid;
    info->next = head;
    head = info;
  }
  return head;
}

void HID_API_EXPORT hid_free_enumeration(struct hid_device_info* devs) {
  while (devs) {
    hid_device_info* next = devs->next;
    std::free(devs->path);
    std::free(devs);
    devs = next;
  }
}

hid_device HID_API_EXPORT* hid_open_path(const char* path) {
  std::lock_guard g(m);
  auto it = devices().find(path);
  if (it == devices().end() || !it->second.present) return nullptr;
  ++it->second.opens;
  return new hid_device_{path};
}

int HID_API_EXPORT hid_set_nonblocking(hid_device*, int) { return 0; }

int HID_API_EXPORT hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  int result;
  void (*responder)(void*, const char*, const unsigned char*, int);
  void* ctx;
  {
    std::lock_guard g(m);
    FakeDevice& d = devices()[dev->path];
    if (!d.present) return -1;
    d.written.emplace_back(data, data + length);
    result = d.writeResult == -2 ? static_cast<int>(length) : d.writeResult;
    responder = d.responder;
    ctx = d.responderContext;
  }
  if (responder && result > 0) responder(ctx, dev->path.c_str(), data, static_cast<int>(length));
  return result;
}

int HID_API_EXPORT hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int) {
  std::lock_guard g(m);
  FakeDevice& d = devices()[dev->path];
  if (!d.present || d.readError) return -1;
  if (d.input.empty()) return 0;
  auto report = std::move(d.input.front());
  d.input.pop_front();
  size_t n = std::min(length, report.size());
  std::memcpy(data, report.data(), n);
  return static_cast<int>(n);
}

int HID_API_EXPORT hid_read(hid_device* dev, unsigned char* data, size_t length) {
  return hid_read_timeout(dev, data, length, 0);
}

void HID_API_EXPORT hid_close(hid_device* dev) { delete dev; }

const wchar_t* HID_API_EXPORT hid_error(hid_device*) { return L"fake hidapi"; }

const char* HID_API_EXPORT hid_version_str(void) { return "fake"; }

}  // extern "C"
