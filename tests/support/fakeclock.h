// A replaceable millisecond clock for tests: MilliSecs() reads `now`, and
// Delay(ms) records the wait and advances `now` by it. Restored on
// destruction.
#pragma once

#include <cstdint>
#include <vector>

class FakeClock {
 public:
  explicit FakeClock(int32_t start = 1000);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void Advance(int32_t ms);

  uint32_t now;
  std::vector<int32_t> delays;
};
