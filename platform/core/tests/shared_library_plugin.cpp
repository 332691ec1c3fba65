// A library for the shared-library tests, with one function to find.
extern "C" __attribute__((visibility("default"))) int sharedLibraryAnswer() { return 42; }
