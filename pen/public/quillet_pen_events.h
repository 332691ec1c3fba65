/* The handler types shared by libQuilletPenAP (pens behind network access points) and
 * libQuilletPen (pens behind a USB receiver).
 *
 * Times are signed 64-bit milliseconds since the Unix epoch; `kind` is the device kind; a pen
 * is named by a NUL-terminated byte text. Texts handed to a handler are valid only during the
 * call. Handlers run on the library's threads and return nothing.
 */
#ifndef QUILLET_PEN_EVENTS_H
#define QUILLET_PEN_EVENTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PenEventHandler)(int64_t timeMs, const char* pen, int kind);
typedef void (*PenCoordinateEventHandler)(int64_t timeMs, const char* pen, int kind, const char* pageAddress,
                                          int x, int y, int pressure);
typedef void (*PenInfoEventHandlerAP)(int64_t timeMs, const char* pen, int kind, const char* mac, int battery,
                                      int memoryPercent, int memoryBytes, const char* hardwareVersion,
                                      const char* softwareVersion);
typedef void (*PenRtcEventHandlerAP)(int64_t timeMs, const char* pen, int kind, int64_t penRtcMs);
typedef void (*PenInfoEventHandler)(int64_t timeMs, const char* pen, int kind, const char* penModel,
                                    const char* infoText, const char* infoText2, const char* infoText3,
                                    int infoValue, int infoValue2);
typedef void (*PenNewPageEventHandler)(int64_t timeMs, const char* pen, int kind, const char* pageAddress);
typedef void (*PenLevelEventHandler)(int64_t timeMs, const char* pen, int kind, int value);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_PEN_EVENTS_H */
