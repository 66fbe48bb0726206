/*
 * Converts parameter values to text with %.15g for display and reads them back with a guarded
 * strtod.
 */
#include "formula/dialogs/ParamText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string ParamValueText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

double ReadParamValue(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  // Requiring a digit or point after the optional sign keeps strtod from reading "inf" or "nan";
  // for example " -x" gives 0.
  if (j >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) return 0;
  const double value = std::strtod(text.c_str() + i, nullptr);
  return std::isnan(value) ? 0 : value;
}
