// The rules the formula editor reads its parameter grid by: a row's name,
// range and default as the test accepts them, and the status-line text of a
// row it refuses.
#pragma once

#include <string>

#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/ParamText.h"

enum class ParamRowVerdict { kAccepted, kEmpty, kBadName, kRepeatedName, kBadRange, kBadDefault };

// Letters and '_' anywhere, digits but at the first byte, and double-byte
// characters (a lead byte above 0x80 and a trail byte 0x40-0xFE other than
// 0x7F); nothing else.
bool IsValidParamName(const char *name);

// Reads one grid row (its name, minimum, maximum and default cells) against
// the parameters accepted so far: the name cut to 31 bytes on a character
// boundary, the numbers read as C decimal numbers (an empty or unreadable
// cell is 0). When accepted, `param` holds the parameter with reserved 1.0
// and its current value the default.
ParamRowVerdict ReadParamRow(const CZkIndex &accepted, const std::string &name, const std::string &minimum,
                             const std::string &maximum, const std::string &defaultValue, CZkIndexParam *param);

// The status line of a refused row (grid row `row`); empty for the others.
std::string ParamRowMessage(ParamRowVerdict verdict, int row);
