#pragma once
// Annotation running as a program of its own on an X server of the bench's own (Xvfb), with
// user folders of its own, for the benches that time what it does on a desktop.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "annotation_instance_bench_support.h"
#include "platform/x11_testing/x_server.h"

namespace bench_support {

// The program is started from `path` (the `annotation` start); this process takes the same
// user folders, so the settings it writes are the program's.
struct AnnotationOnXServer {
  AnnotationOnXServer(const char* path, int width, int height) : server(width, height) {
    namespace fs = std::filesystem;
    if (server.name().empty()) return;
    std::string base = "/tmp/bench-annotation-x-XXXXXX";
    if (!::mkdtemp(base.data())) return;
    folder = base;
    for (const char* sub : {"runtime", "data", "config", "home", "docs"}) fs::create_directories(folder / sub);
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (folder / "docs").c_str(), 1);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("DISPLAY", server.name().c_str(), 1);
    // Started from the bench's main thread: it dies with it (see StartChild).
    pid = platform::testing::StartChild({path}, platform::testing::OwnEnvironment());
    if (pid < 0) return;
    ready = waitUntilReceiving((folder / "runtime").string(), std::chrono::seconds(30));
  }
  ~AnnotationOnXServer() { endInstance(pid, folder.string()); }
  AnnotationOnXServer(const AnnotationOnXServer&) = delete;
  AnnotationOnXServer& operator=(const AnnotationOnXServer&) = delete;

  platform::x11::testing::XServer server;
  std::filesystem::path folder;
  pid_t pid = -1;
  bool ready = false;
};

}  // namespace bench_support
