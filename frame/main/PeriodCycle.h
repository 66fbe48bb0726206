// Steps through the chart period cycle of the settings (CycleOrder): its 15
// positions in order, each with a period and whether it takes part.
#pragma once

#include <cstdint>

// Whether any position takes part.
bool AnyCyclePeriod();
// The period of the first position that takes part; -1 when none does.
int32_t FirstCyclePeriod();
// The period after (or, backwards, before) the current one: from the first
// position holding the current period, or from just past the last position
// when none holds it, the next position that takes part, wrapping around.
// -1 when no position takes part.
int32_t StepCyclePeriod(int32_t current, bool forward);
