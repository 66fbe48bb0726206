// The four settlement statement layouts: framed (kind 0), spaced (kind 1),
// client bill (any other kind) and the futures client bill that a client
// bill hands over to. Each parser reads one statement text (code page 936)
// line by line and appends what it finds to the statistics tables; it also
// sets the customer name and number and the current statement date.
//
// Rows are scanned field by field with every text cut to its field (whole
// double-byte characters only) and the rest of an over-long column skipped,
// so no statement can overrun a record. A column the row does not supply,
// and every column after it, keeps its zero. Byte scans for '|', spaces and
// labels step over the trail byte of a double-byte character.
//
// This unit holds no double-byte literal: the labels come from
// StatementLabelTable().
#pragma once

#include <cstddef>
#include <string_view>

#include "orders/statements/StatementTables.h"

// The customer fields of the statistics dialog that statements fill.
struct StatementCustomer {
  char CustomerName[32];
  char CustomerNo[16];
};

// Statement layout kinds, from GetShortNameOfTradeSystem.
inline constexpr int kFramedStatement = 0;
inline constexpr int kSpacedStatement = 1;

void ParseFramedStatement(std::string_view text, StatementState &state, StatementCustomer &customer);
void ParseSpacedStatement(std::string_view text, StatementState &state, StatementCustomer &customer);
void ParseClientBill(std::string_view text, StatementState &state, StatementCustomer &customer);
void ParseFuturesClientBill(std::string_view text, StatementState &state, StatementCustomer &customer);

// The parser of a layout kind: 0 framed, 1 spaced, any other client bill.
void ParseStatement(int kind, std::string_view text, StatementState &state, StatementCustomer &customer);

// Text helpers of the parsers. Each writes at most size - 1 bytes and a
// NUL (never cutting a double-byte character) and returns the length.
// RemoveSpaces drops every space; CollapseSpaces turns every run of spaces
// into one separator character.
size_t RemoveSpaces(char *target, size_t size, const char *text);
size_t CollapseSpaces(char separator, char *target, size_t size, const char *text);

// The leading decimal number of a text after blanks, 0 when it has none:
// an optional sign, digits with an optional point, an optional exponent.
double LeadingNumber(const char *text);
// The leading whole number, clamped to the int32 range.
int32_t LeadingInteger(const char *text);

// Whether text contains label starting at a character boundary.
bool ContainsLabel(const char *text, const char *label);
