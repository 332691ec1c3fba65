#pragma once
// QuilletPen: digital pens behind a USB receiver. The library loads the receiver's own library
// (libQuilletPenInter.so, from QuilletPen's folder), starts it and turns its callbacks into pen
// events, delivered on the receiver's threads.

#include <cstdint>

#include "pen/pen_event.h"
// The exports of libQuilletPen.so, declared once: in the installed C header.
#include "quillet_pen.h"

// The event record a notify window receives (lParam), read through these getters.
class BasicPenData {
 public:
  virtual int getEventType() = 0;
  virtual const char* getPenName() = 0;
  virtual const char* getPageAddress() = 0;
  virtual int getX() = 0;
  virtual int getY() = 0;
  virtual uint8_t getPressure() = 0;
  virtual int64_t getTime() = 0;
  virtual int getDeviceKind() = 0;
  virtual const char* getInfoText() = 0;
  virtual const char* getPenModel() = 0;
  virtual const char* getInfoText2() = 0;
  virtual const char* getInfoText3() = 0;
  virtual uint16_t getInfoValue() = 0;
  virtual uint16_t getInfoValue2() = 0;
  virtual uint8_t getBattery() = 0;
  virtual uint8_t getMemoryPercent() = 0;

 protected:
  ~BasicPenData() = default;
};

// The library object; slot order is part of the interface.
class DigitalPenHID {
 public:
  virtual ~DigitalPenHID() = default;
  // 0 on success and when already started; -1 when the receiver library cannot be loaded;
  // -8 when the receiver does not start.
  virtual int startPen() = 0;
  // Stops the receiver; when it returns no handler of this object runs any more.
  virtual void stopPen() = 0;
  virtual void setNotifyWindow(PenNotifyWindow window, unsigned int message) = 0;
  virtual void setPenConnectEventHandler(PenEventHandler handler) = 0;
  virtual void setPenDisonnectEventHandler(PenEventHandler handler) = 0;
  virtual void setPenUpEventHandler(PenEventHandler handler) = 0;
  virtual void setPenDownEventHandler(PenEventHandler handler) = 0;
  virtual void setPenCoordinateEventHandler(PenCoordinateEventHandler handler) = 0;
  // Stored only: nothing raises an error event.
  virtual void setPenErrorEventHandler(void* handler) = 0;
  virtual void setPenBatteryWarningEventHandler(PenEventHandler handler) = 0;
  virtual void setPenInfoEventHandler(PenInfoEventHandler handler) = 0;
  virtual void setPenNewPageEventHandler(PenNewPageEventHandler handler) = 0;
  // Hover on when the low byte of `mode` is not 0.
  virtual void setHoverMode(int mode, const char* pen) = 0;
  virtual void clearMemory(const char* pen) = 0;
  // The answers arrive as memory-fill-level resp. battery-capacity events.
  virtual void getMemoryFillLevel(const char* pen) = 0;
  virtual void getBatteryCapacity(const char* pen) = 0;
  virtual void setPenMemoryFillLevelEventHandler(PenLevelEventHandler handler) = 0;
  virtual void setPenBatteryCapacityEventHandler(PenLevelEventHandler handler) = 0;
  // Turns hover off for pens whose id begins with "BP" or "UP".
  virtual void disableHoverMode(const char* pen) = 0;
};
