/* libQuilletPenAP: digital pens behind network access points.
 *
 * The host creates the library object with getDigitalPenAPInstance(), sets handlers, starts
 * the access-point server (TCP port 7777) with startPenAP() and receives pen events on the
 * connections' reader threads. stopPenAP() returns once no handler runs any more; it is not
 * to be called from a handler. None of the functions fails by throwing.
 *
 * Build a host with: cc host.c $(pkg-config --cflags --libs quillet-pen-ap)
 */
#ifndef QUILLET_PEN_AP_H
#define QUILLET_PEN_AP_H

#include <stdint.h>

#include "quillet_pen_events.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library object, only ever handled through a pointer. */
typedef struct DigitalPenAP DigitalPenAP;

DigitalPenAP* getDigitalPenAPInstance(void);
/* Deletes *pen (when not null) and sets it to null. */
void destoryDigitalPenAP(DigitalPenAP** pen);
/* 0 on success and when already started; -1 when sockets cannot be started; -4 when the
 * listening socket cannot be created, bound or put to listening. */
int startPenAP(DigitalPenAP* pen);
void stopPenAP(DigitalPenAP* pen);
void setPenConnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler handler);
void setPenDisonnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler handler);
void setPenUpEventHandlerAP(DigitalPenAP* pen, PenEventHandler handler);
void setPenDownEventHandlerAP(DigitalPenAP* pen, PenEventHandler handler);
void setPenCoordinateEventHandlerAP(DigitalPenAP* pen, PenCoordinateEventHandler handler);
void setPenInfoEventHandlerAP(DigitalPenAP* pen, PenInfoEventHandlerAP handler);
/* Pen commands, by pen name; ignored when no connection serves the pen. */
void getPenInfo(DigitalPenAP* pen, const char* name);
void clearPenMemory(DigitalPenAP* pen, const char* name);
void beginGetPenData(DigitalPenAP* pen, const char* name);
void setPenRTC(DigitalPenAP* pen, const char* name, int64_t timeMs);
void getPenRTC(DigitalPenAP* pen, const char* name);
void setPenRtcEventHandlerAP(DigitalPenAP* pen, PenRtcEventHandlerAP handler);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_PEN_AP_H */
