// Application base class: four timer slots, the key table and the event loop.
//
// An application derives from TAvrel, overrides the hooks it needs (MKeyDown,
// MKeyUp, MTimer) and calls ProgMain once; ProgMain takes the platform's
// events one at a time and returns when a quit request or a window close
// arrives or a hook sets AppQuit. Every operation is virtual and the loop
// reaches the hooks and dispatchers only through virtual calls.
#pragma once

#include <cstdint>

#include "events.h"
#include "runtime.h"

class TAvrel {
 public:
  TAvrel();
  virtual ~TAvrel() = default;

  TTimer Timer[4];           // running (or stopped) timer of each slot, 0 none
  int32_t TimerHertz[4];     // rate of each slot, 0 none
  int32_t AppQuit;
  String AppFont;
  int32_t AppMouseDown;      // left button at the last event
  int32_t AppPersistantCtrls;
  String App_Document;
  int32_t nOldMZ;
  int32_t nOldMX;
  int32_t nOldMY;
  int32_t PrevClickTime;
  int32_t ClickTime;
  int32_t CatchDoubleClick;
  int32_t oldKeyDown;
  int32_t oldControlKeyDown;
  int32_t altKeyDown;        // 1 or 0
  int32_t controlKeyDown;    // 2 or 0
  int32_t shiftKeyDown;      // 1 or 0
  int32_t commandKeyDown;    // 8 or 0
  int32_t AppFontSize;
  int32_t AppFullScreen;
  int32_t AppQueue;          // id of the event polled last, 0 none
  int32_t AppActive;
  int32_t AppKeys[256];

  virtual int32_t New();
  // Note the order of ctrl and alt: it differs between the two key hooks.
  virtual int32_t MKeyDown(int32_t x, int32_t y, int32_t key, int32_t ctrl, int32_t alt, int32_t cmd, int32_t shift);
  virtual int32_t MKeyUp(int32_t x, int32_t y, int32_t key, int32_t alt, int32_t ctrl, int32_t cmd, int32_t shift);
  virtual int32_t MTimer(int32_t n);
  virtual int32_t Init();
  virtual int32_t EventKeyDown(int32_t x, int32_t y, int32_t key, int32_t alt, int32_t ctrl, int32_t cmd, int32_t shift,
                               int32_t extra);
  virtual int32_t EventKeyUp(int32_t x, int32_t y, int32_t key, int32_t alt, int32_t ctrl, int32_t cmd, int32_t shift);
  virtual int32_t GetTimer(int32_t n);
  virtual int32_t SetTimer(int32_t n, int32_t hertz);
  virtual int32_t EndTimer(int32_t n);
  virtual int32_t EventTimer();
  virtual int32_t ProgMain();

 private:
  void ExtractModifiers();
};

int32_t InitAvrelUnit();
