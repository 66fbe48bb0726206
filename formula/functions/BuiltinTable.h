// The table of the 100 built-in functions: names, argument counts, flags,
// categories, help texts and implementations, sorted by name.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"

// Row flags.
inline constexpr int32_t kBuiltinFuture = 1;
inline constexpr int32_t kBuiltinWholeSeries = 2;

// Categories of the function browser.
inline constexpr uint8_t kCatQuote = 1;       // "行情"
inline constexpr uint8_t kCatArithmetic = 2;  // "算术"
inline constexpr uint8_t kCatMath = 3;        // "数学"
inline constexpr uint8_t kCatDrawing = 4;     // "绘图"
inline constexpr uint8_t kCatTime = 5;        // "时间"
inline constexpr uint8_t kCatLogic = 6;       // "逻辑"
inline constexpr uint8_t kCatStatistics = 7;  // "统计"
inline constexpr uint8_t kCatReference = 8;   // "引用"
inline constexpr uint8_t kCatOperator = 9;    // "运算符"
inline constexpr uint8_t kCatOther = 10;      // "其它"

struct BuiltinFunctionRow {
  char name[16];
  int32_t flags;
  int32_t minArgs;
  int32_t maxArgs;
  BuiltinImplementation implementation;
  uint8_t category;
  char help[1024];
};

int GetBuiltinFunctionCount();
// Copies row index; false (nothing copied) when index as unsigned is above 99.
bool GetBuiltinFunction(int index, BuiltinFunctionRow *row);
// Case-insensitive lookup of a NUL-terminated name; copies the row on a match.
bool FindBuiltinFunction(const char *name, BuiltinFunctionRow *row);
// The same for text and length; false for a length above 15.
bool FindBuiltinFunctionText(const char *text, int len, BuiltinFunctionRow *row);
BuiltinImplementation FindBuiltinImplementation(const char *name);
BuiltinImplementation FindBuiltinImplementationText(const char *text, int len);
// Binds the call to the built-in of its name with its series forms (to none
// when no built-in has the name).
void BindBuiltin(CZkIndexFunction *function);

// Creates the cache pools (window, statistics, state); run at program start.
void CreateBuiltinPools();
// Destroys them (state, statistics, window); run at exit.
void DestroyBuiltinPools();
