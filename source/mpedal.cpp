#include "mpedal.h"

int32_t MPedal(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
               const String&) {
  return 0;
}
