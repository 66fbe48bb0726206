// The built-in table: order, lookups, rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/compiler/FormulaText.h"
#include "formula/functions/BuiltinTable.h"

namespace {

TEST(BuiltinTableTest, HundredRowsSortedByName) {
  ASSERT_EQ(GetBuiltinFunctionCount(), 100);
  BuiltinFunctionRow previous{}, row{};
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(GetBuiltinFunction(i, &row));
    EXPECT_NE(row.implementation, nullptr) << row.name;
    EXPECT_GE(row.category, 1);
    EXPECT_LE(row.category, 10);
    EXPECT_NE(row.category, 9);
    EXPECT_LE(row.minArgs, row.maxArgs);
    EXPECT_LE(std::strlen(row.name), 15u);
    // Summary line, then the usage and argument lines.
    const std::string help = row.help;
    EXPECT_NE(help.find("\n用法："), std::string::npos) << row.name;
    EXPECT_NE(help.find("\n参数："), std::string::npos) << row.name;
    if (i > 0) {
      EXPECT_LT(CompareNoCase(previous.name, row.name), 0) << previous.name << " " << row.name;
    }
    previous = row;
  }
  EXPECT_FALSE(GetBuiltinFunction(100, &row));
  EXPECT_FALSE(GetBuiltinFunction(-1, &row));
}

TEST(BuiltinTableTest, Lookups) {
  BuiltinFunctionRow row{};
  ASSERT_TRUE(FindBuiltinFunction("ema2", &row));
  EXPECT_STREQ(row.name, "EMA2");
  ASSERT_TRUE(FindBuiltinFunction("SAR_ZENK", &row));
  EXPECT_EQ(row.flags, kBuiltinWholeSeries);
  ASSERT_TRUE(FindBuiltinFunction("SAR", &row));
  EXPECT_STREQ(row.name, "SAR");
  EXPECT_EQ(std::string(row.help).rfind("抛物转向。", 0), 0u);
  ASSERT_TRUE(FindBuiltinFunction("ZIG", &row));
  EXPECT_EQ(row.flags, kBuiltinFuture | kBuiltinWholeSeries);
  EXPECT_EQ(std::string(row.help).rfind("之字转向。注意：此函数为未来函数。", 0), 0u);
  ASSERT_TRUE(FindBuiltinFunction("max", &row));
  EXPECT_EQ(row.minArgs, 2);
  EXPECT_EQ(row.maxArgs, 16);
  ASSERT_TRUE(FindBuiltinFunction("BARSCOUNT", &row));
  EXPECT_EQ(row.minArgs, 0);
  EXPECT_EQ(row.maxArgs, 1);
  EXPECT_EQ(row.category, kCatReference);
  EXPECT_TRUE(FindBuiltinFunction("T0TOTIME", &row));
  EXPECT_TRUE(FindBuiltinFunction("ABS", &row));
  EXPECT_TRUE(FindBuiltinFunction("ZIG", &row));
  EXPECT_FALSE(FindBuiltinFunction("AAA", &row));
  EXPECT_FALSE(FindBuiltinFunction("ZZZ", &row));
  EXPECT_FALSE(FindBuiltinFunction("EMA3", &row));
  EXPECT_FALSE(FindBuiltinFunction("", &row));
  EXPECT_FALSE(FindBuiltinFunctionText("ABCDEFGHIJKLMNOP", 16, &row));
  EXPECT_TRUE(FindBuiltinFunctionText("MAX(", 3, &row));
  EXPECT_EQ(FindBuiltinImplementation("CLOSE"), FindBuiltinImplementation("C"));
  EXPECT_EQ(FindBuiltinImplementation("WMA"), FindBuiltinImplementation("EMA2"));
  EXPECT_EQ(FindBuiltinImplementation("IF"), FindBuiltinImplementation("ifelse"));
  EXPECT_NE(FindBuiltinImplementation("DATACOUNT"), FindBuiltinImplementation("BARSCOUNT"));
  EXPECT_EQ(FindBuiltinImplementationText("VOLUME", 3), FindBuiltinImplementation("VOL"));
  EXPECT_EQ(FindBuiltinImplementationText("ABCDEFGHIJKLMNOP", 16), nullptr);
}

TEST(BuiltinTableTest, OnlyTheWholeSeriesRowsCarryFlags) {
  BuiltinFunctionRow row{};
  int flagged = 0;
  for (int i = 0; i < 100; ++i) {
    GetBuiltinFunction(i, &row);
    const std::string name = row.name;
    if (name == "BACKSET" || name == "REFX" || name == "ZIG") {
      EXPECT_EQ(row.flags, 3) << name;
    } else if (name == "FILTER" || name == "SAR" || name == "SAR_ZENK") {
      EXPECT_EQ(row.flags, 2) << name;
    } else {
      EXPECT_EQ(row.flags, 0) << name;
      continue;
    }
    ++flagged;
  }
  EXPECT_EQ(flagged, 6);
}

}  // namespace
