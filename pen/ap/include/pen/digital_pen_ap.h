#pragma once
// QuilletPenAP: digital pens behind network access points. The host creates the library
// object with getDigitalPenAPInstance(), sets handlers, starts the access-point server on
// TCP port 7777 and receives pen events on the connections' reader threads.

#include <cstdint>

#include "pen/pen_event.h"
// The exports of libQuilletPenAP.so, declared once: in the installed C header.
#include "quillet_pen_ap.h"

// The event record a notify window receives (lParam), read through these getters.
// Text getters return pointers into the record, valid while the message is handled.
class BasicAPPenData {
 public:
  virtual int getEventType() = 0;
  virtual const char* getPenName() = 0;
  virtual const char* getPageAddress() = 0;
  virtual int getX() = 0;
  virtual int getY() = 0;
  virtual uint16_t getPressure() = 0;
  virtual int64_t getTime() = 0;
  virtual int getDeviceKind() = 0;
  virtual int getBattery() = 0;
  virtual int getMemoryBytes() = 0;
  virtual int getMemoryPercent() = 0;
  virtual const char* getSoftwareVersion() = 0;
  virtual const char* getHardwareVersion() = 0;
  virtual int64_t getPenRtc() = 0;
  virtual const char* getMacAddress() = 0;

 protected:
  ~BasicAPPenData() = default;  // records live on the library's stack; never deleted through this
};

// The library object; slot order is part of the interface.
class DigitalPenAP {
 public:
  virtual ~DigitalPenAP() = default;
  // 0 on success and when already started; -1 when sockets cannot be started; -4 when the
  // listening socket cannot be created, bound or put to listening.
  virtual int startPenAP() = 0;
  // Stops data on every connection, closes them and the listener. When it returns, every
  // library thread has ended and no handler is called any more. Pen commands issued by
  // handlers meanwhile are ignored. Not to be called from a handler (it waits for the
  // handlers' threads).
  virtual void stopPenAP() = 0;
  virtual void setNotifyWindow(PenNotifyWindow window, unsigned int message) = 0;
  virtual void setPenConnectEventHandlerAP(PenEventHandler handler) = 0;
  virtual void setPenDisonnectEventHandlerAP(PenEventHandler handler) = 0;
  virtual void setPenUpEventHandlerAP(PenEventHandler handler) = 0;
  virtual void setPenDownEventHandlerAP(PenEventHandler handler) = 0;
  virtual void setPenCoordinateEventHandlerAP(PenCoordinateEventHandler handler) = 0;
  virtual void setPenInfoEventHandlerAP(PenInfoEventHandlerAP handler) = 0;
  // Pen commands, by pen name; ignored when no connection serves the pen.
  virtual void getPenInfo(const char* pen) = 0;
  virtual void clearPenMemory(const char* pen) = 0;
  virtual void beginGetPenData(const char* pen) = 0;
  virtual void setPenRTC(const char* pen, int64_t timeMs) = 0;
  virtual void getPenRTC(const char* pen) = 0;
  virtual void setPenRtcEventHandlerAP(PenRtcEventHandlerAP handler) = 0;
};
