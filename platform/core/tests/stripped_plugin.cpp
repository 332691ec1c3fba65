// A library shipped without its symbol table (strip --strip-all, as packages ship theirs):
// only the two exports below have names a crash report may print.
extern "C" __attribute__((visibility("default"), noinline)) int strippedPluginExport(int x) { return x * 3; }

namespace {
__attribute__((noinline)) int internalWork(int x) { return x * 7 + strippedPluginExport(x); }
}  // namespace

// Where the internal function lies, for a report of a fault inside it.
extern "C" __attribute__((visibility("default"))) void* strippedPluginInternalCode() {
  return reinterpret_cast<void*>(&internalWork);
}
