/*
 * Hooks the runtime clock to now on construction and unhooks it on destruction. Every delay is
 * recorded; only positive ones advance now.
 */
#include "fakeclock.h"

#include "runtime.h"

FakeClock::FakeClock(int32_t start) : now(static_cast<uint32_t>(start)) {
  SetClockHook([this] { return static_cast<int32_t>(now); },
               [this](int32_t ms) {
                 delays.push_back(ms);
                 if (ms > 0) Advance(ms);
               });
}

FakeClock::~FakeClock() { SetClockHook({}, {}); }

void FakeClock::Advance(int32_t ms) { now += static_cast<uint32_t>(ms); }
