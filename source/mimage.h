// Panel kit unit start-up.
#pragma once

#include <cstdint>

int32_t InitMImageUnit();
