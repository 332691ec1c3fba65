/* libQuilletPen: digital pens behind a USB receiver.
 *
 * The library loads the receiver's own library (libQuilletPenInter.so, from the folder that
 * holds libQuilletPen), starts it with startPen() and turns its callbacks into pen events,
 * delivered on the receiver's threads. When stopPen() returns no handler of the object runs
 * any more. None of the functions fails by throwing.
 *
 * Build a host with: cc host.c $(pkg-config --cflags --libs quillet-pen)
 */
#ifndef QUILLET_PEN_H
#define QUILLET_PEN_H

#include "quillet_pen_events.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library object, only ever handled through a pointer. */
typedef struct DigitalPenHID DigitalPenHID;

DigitalPenHID* getDigitalPenHIDInstance(void);
/* Deletes *pen (when not null) and sets it to null. */
void destoryDigitalPenHID(DigitalPenHID** pen);
/* 0 on success and when already started; -1 when the receiver library cannot be loaded;
 * -8 when the receiver does not start. */
int startPen(DigitalPenHID* pen);
void stopPen(DigitalPenHID* pen);
void setPenConnectEventHandler(DigitalPenHID* pen, PenEventHandler handler);
void setPenDisonnectEventHandler(DigitalPenHID* pen, PenEventHandler handler);
void setPenUpEventHandler(DigitalPenHID* pen, PenEventHandler handler);
void setPenDownEventHandler(DigitalPenHID* pen, PenEventHandler handler);
void setPenCoordinateEventHandler(DigitalPenHID* pen, PenCoordinateEventHandler handler);
/* Stored only: nothing raises an error event. */
void setPenErrorEventHandler(DigitalPenHID* pen, void* handler);
void setPenBatteryWarningEventHandler(DigitalPenHID* pen, PenEventHandler handler);
void setPenInfoEventHandler(DigitalPenHID* pen, PenInfoEventHandler handler);
void setPenNewPageEventHandler(DigitalPenHID* pen, PenNewPageEventHandler handler);
/* Hover on when the low byte of `mode` is not 0. */
void setHoverMode(DigitalPenHID* pen, int mode, const char* id);
void clearMemory(DigitalPenHID* pen, const char* id);
/* The answers arrive through the memory-fill-level resp. battery-capacity handlers. */
void getMemoryFillLevel(DigitalPenHID* pen, const char* id);
void getBatteryCapacity(DigitalPenHID* pen, const char* id);
void setPenBatteryCapacityEventHandler(DigitalPenHID* pen, PenLevelEventHandler handler);
void setPenMemoryFillLevelEventHandler(DigitalPenHID* pen, PenLevelEventHandler handler);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_PEN_H */
