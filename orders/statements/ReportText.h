// Texts taken from statements (customer name and number, dates, contracts,
// exchanges, directions, hedge flags) as they go into the report page: the
// characters that are markup in XHTML (& < > ") are written as entities, so
// a statement cannot add markup or script to the page.
//
// The four characters are ASCII below 0x40 and never the trail byte of a
// double-byte character, so the text is escaped byte by byte.
#pragma once

#include <string>
#include <string_view>

#include "orders/statements/StatementTables.h"

std::string EscapeReportText(std::string_view text);

// A fixed text field of a record or of the dialog, up to its NUL.
template <size_t N>
std::string EscapeReportField(const char (&field)[N]) {
  return EscapeReportText(std::string_view(field, FieldLength(field)));
}
