// The words of the formula language that are not built-in functions: the
// drawing statements, the style and option keywords and the operators, as
// rows of the built-in table's layout (without implementation), so that the
// function browser lists them and shows their help after the built-ins.
#pragma once

#include "formula/functions/BuiltinTable.h"

inline constexpr int kEditorSymbolCount = 43;

// Copies row index (table order); false when index is outside 0..42.
bool GetEditorSymbol(int index, BuiltinFunctionRow *row);
// The row of that name, compared without regard to case; false when none.
bool FindEditorSymbol(const char *name, BuiltinFunctionRow *row);
