/* A C host of the installed SDK that crashes inside an SDK thread: its log callback writes
 * to a page it may not write, called from the SDK's own (internal) functions. The SDK's crash
 * report then lists those functions' frames. usage: crash_host <log folder> */
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <polvane_sdk.h>

static void crashInCallback(const char* text) {
  /* A page nothing may touch: a plain fault, no undefined behaviour a sanitizer stops first. */
  void* page = mmap(NULL, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  (void)text;
  *(volatile int*)page = 1;
}

int main(int argc, char** argv) {
  char log[4096];
  if (argc < 2 || snprintf(log, sizeof log, "%s/PolvaneSDKV2.log", argv[1]) >= (int)sizeof log) return 2;
  SetSDKConfig(100, log);
  CheckBaseConnection(); /* starts the SDK */
  SetLogEventCallBack(crashInCallback);
  SetLogOn(1); /* the dispatcher logs the new mode through the callback */
  for (;;) pause();
}
