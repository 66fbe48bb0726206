// TTechForm: the instrument's ex-rights records and the adjustment of the
// chart's bars.
#include "chart/Techfm/Techfm.h"

bool TTechForm::LoadExRights() { return false; }

void TTechForm::ApplyForwardAdjustment() {}

void TTechForm::ApplyBackwardAdjustment() {}

bool TTechForm::HasExRightsBetween(uint32_t, uint32_t) const { return false; }

bool TTechForm::FormatExRightsText(char *buffer, size_t size, uint32_t, uint32_t) const {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}
