// A stand-in for the outside hook library: counts its calls, so tests see what was asked.
extern "C" {
int SetupHookCalls = 0;
int EndHookCalls = 0;
void SetupHook() { ++SetupHookCalls; }
void EndHook() { ++EndHookCalls; }
}
