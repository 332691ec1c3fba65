/* A C host of the installed libraries, built only from the installed headers and the
 * pkg-config flags: it checks that a C compiler takes the headers and that the libraries load
 * by their SONAMEs and answer. Exits 0 when all is well. */
#include <stdio.h>
#include <string.h>

#include <polvane_sdk.h>
#include <quillet_pen.h>
#include <quillet_pen_ap.h>

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "c_host: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  const char* expected = argc > 1 ? argv[1] : "";
  const char* version = getPolvaneSDKVersion();
  check(version != NULL && strcmp(version, expected) == 0, "getPolvaneSDKVersion() is not the expected version");
  printf("polvane-sdk %s\n", version ? version : "(null)");

  DigitalPenAP* ap = getDigitalPenAPInstance();
  check(ap != NULL, "getDigitalPenAPInstance() gave no object");
  destoryDigitalPenAP(&ap);
  check(ap == NULL, "destoryDigitalPenAP() left the pointer set");
  destoryDigitalPenAP(&ap); /* a second destroy of the cleared pointer does nothing */

  DigitalPenHID* hid = getDigitalPenHIDInstance();
  check(hid != NULL, "getDigitalPenHIDInstance() gave no object");
  destoryDigitalPenHID(&hid);
  check(hid == NULL, "destoryDigitalPenHID() left the pointer set");
  return failures == 0 ? 0 : 1;
}
