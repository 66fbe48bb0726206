// The formula tool's unit: bars from CSV and from raw record files, the
// formula text and parameters from UTF-8, compile errors with their marked
// span, and the outputs per bar as CSV.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/formula/FormulaTestSupport.h"
#include "tools/formula/FormulaTool.h"

namespace formulatest {
namespace {

using formulatool::BarSeries;

// UTF-8 text of a u8 literal (narrow literals are GBK in the program).
std::string U8(const char8_t *s) { return reinterpret_cast<const char *>(s); }

KLineRecord Bar(PackedMinuteStamp t, int32_t o, int32_t h, int32_t l, int32_t c, double volume, float amount,
                int32_t oi) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.time = t;
  b.open = o;
  b.high = h;
  b.low = l;
  b.close = c;
  b.settle = c;
  b.volume = volume;
  b.amount = amount;
  b.openInt = oi;
  b.otherVolume = static_cast<float>(volume);
  return b;
}

void ExpectSameBars(const std::vector<KLineRecord> &actual, const std::vector<KLineRecord> &expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(KLineRecord)), 0) << "bar " << i;
  }
}

BarSeries ReadCsv(const std::string &text, uint32_t divisor = 0) {
  BarSeries s;
  std::string error;
  EXPECT_TRUE(formulatool::ReadCsvBars(text, divisor, &s, &error)) << error;
  return s;
}

TEST(FormulaToolTest, CsvRoundTripKeepsEveryField) {
  // Minute bars with three decimals, a negative price, fractional volume and
  // amount, and open interest up to the int32 limit.
  std::vector<KLineRecord> bars;
  PackedMinuteStamp t = PackedMinuteStamp::Make(2023, 12, 31, 21, 0);
  bars.push_back(Bar(t, 1005, 1250, -7, 999, 0.1, 1e-3f, 0));
  t = PackedMinuteStamp::Make(2024, 1, 2, 9, 1);
  bars.push_back(Bar(t, 123456789, 123456789, 123456789, 123456789, 123456789012.5, 3.4e38f, 2147483647));
  t = PackedMinuteStamp::Make(2024, 2, 29, 23, 59);
  bars.push_back(Bar(t, -2147483647 - 1, 0, -2147483647 - 1, -1, 0, 0, 7));
  const std::string text = formulatool::WriteCsvBars(bars, 1000);
  EXPECT_EQ(text.substr(0, text.find('\n')), "date,time,open,high,low,close,volume,amount,openInterest");
  EXPECT_NE(text.find("\n20231231,2100,1.005,1.250,-0.007,0.999,0.1,0.001,0\n"), std::string::npos) << text;
  const BarSeries s = ReadCsv(text, 1000);
  EXPECT_TRUE(s.bad.empty());
  EXPECT_EQ(s.priceDivisor, 1000u);
  ExpectSameBars(s.bars, bars);

  // The day bars of the engine's tests, through the divisor found from the
  // text (two decimals).
  std::vector<KLineRecord> walk = Walk(60, 7);
  for (KLineRecord &b : walk) {
    b.openInt = 0;
    const double v = b.volume;
    b.otherVolume = static_cast<float>(v);
  }
  const BarSeries w = ReadCsv(formulatool::WriteCsvBars(walk, 100));
  EXPECT_EQ(w.priceDivisor, 100u);
  ExpectSameBars(w.bars, walk);
}

TEST(FormulaToolTest, CsvForms) {
  // A byte order mark, a header, CRLF ends, blank lines, blanks around
  // fields, the optional open interest left out, the date and time forms.
  const std::string text =
      "\xEF\xBB\xBF"
      "Date , Time,O,H,L,C,V,A\r\n"
      "20240102, 0 ,10,11,9,10.5,100,1000\r\n"
      "\r\n"
      "2024-01-02,930,10.5,10.5,10.5,10.5,1,2,3\r\n"
      "2024/1/2,09:31,10.5,10.5,10.5,10.5,1,2,3\n"
      "   \n"
      "20240102,093200,10.5,10.5,10.5,10.5,1,2,3\n"
      "20240102,9:33:00,+10.50,10.5,10.5,10.5,1e2,2,3";
  const BarSeries s = ReadCsv(text);
  EXPECT_TRUE(s.bad.empty()) << s.bad[0].line << ": " << s.bad[0].message;
  EXPECT_EQ(s.priceDivisor, 10u);  // trailing zeros do not count as decimals
  ASSERT_EQ(s.bars.size(), 5u);
  EXPECT_EQ(s.bars[0].time, PackedMinuteStamp::Make(2024, 1, 2));
  EXPECT_EQ(s.bars[1].time, PackedMinuteStamp::Make(2024, 1, 2, 9, 30));
  EXPECT_EQ(s.bars[2].time, PackedMinuteStamp::Make(2024, 1, 2, 9, 31));
  EXPECT_EQ(s.bars[4].time, PackedMinuteStamp::Make(2024, 1, 2, 9, 33));
  EXPECT_EQ(s.bars[0].close, 105);
  EXPECT_EQ(s.bars[0].openInt, 0);
  EXPECT_EQ(s.bars[1].openInt, 3);
  const double volume = s.bars[4].volume;
  EXPECT_EQ(volume, 100.0);
  EXPECT_EQ(s.bars[4].open, 105);
  // Five decimals in a file: the divisor found stays at 10^4 and that line
  // is left out.
  const BarSeries fine = ReadCsv("20240102,0,1.23456,2,1,1.5,1,1\n20240103,0,1.2345,2,1,1.5,1,1\n");
  EXPECT_EQ(fine.priceDivisor, 10000u);
  ASSERT_EQ(fine.bars.size(), 1u);
  EXPECT_EQ(fine.bars[0].open, 12345);
  ASSERT_EQ(fine.bad.size(), 1u);
  EXPECT_EQ(fine.bad[0].line, 1u);
}

TEST(FormulaToolTest, CsvBadLinesAreReportedAndLeftOut) {
  struct Case {
    std::string line;
    const char *fault;  // part of the message
  };
  const std::vector<Case> cases = {
      {"20240102,0,10,11,9,10,100", "7 fields"},
      {"20240102,0,10,11,9,10,100,1,2,3", "10 fields"},
      {"20240102,0,10,11,9,10,100,1,2,3,4,5,6", "more than 9"},
      {"20240230,0,10,11,9,10,100,1", "not a real date"},
      {"2024012,0,10,11,9,10,100,1", "not a date"},
      {"50000101,0,10,11,9,10,100,1", "not a date"},
      {"2024-01,0,10,11,9,10,100,1", "not a date"},
      {"20240102,2400,10,11,9,10,100,1", "time"},
      {"20240102,0960,10,11,9,10,100,1", "time"},
      {"20240102,09:30:15,10,11,9,10,100,1", "time"},
      {"20240102,,10,11,9,10,100,1", "time"},
      {"20240102,0,1O,11,9,10,100,1", "open '1O'"},
      {"20240102,0,10,,9,10,100,1", "high ''"},
      {"20240102,0,10,11,9,1e1,100,1", "close"},
      {"20240102,0,10,11,9,.,100,1", "close"},
      {"20240102,0,10,11,9,1234567890123456789,100,1", "close"},
      {"20240102,0,10,11,99999999,10,100,1", "out of range"},
      {"20240102,0,10,11,9,10.123,100,1", "more decimals"},
      {"20240102,0,12,11,9,10,100,1", "not consistent"},
      {"20240102,0,10,11,9,8,100,1", "not consistent"},
      {"20240102,0,10,11,12,11,100,1", "not consistent"},
      {"20240102,0,10,11,9,10,-1,1", "volume"},
      {"20240102,0,10,11,9,10,nan,1", "volume"},
      {"20240102,0,10,11,9,10,inf,1", "volume"},
      {"20240102,0,10,11,9,10,1e999,1", "volume"},
      {"20240102,0,10,11,9,10,100,1e39", "amount"},
      {"20240102,0,10,11,9,10,100,-5", "amount"},
      {"20240102,0,10,11,9,10,100,1,-1", "open interest"},
      {"20240102,0,10,11,9,10,100,1,2147483648", "open interest"},
      {"20240102,0,10,11,9,10,100,1,1.5", "open interest"},
      {"20240102,0,10,11,9,10,100,1,99999999999999999999999", "open interest"},
      {"date,time,open,high,low,close,volume,amount", "date 'date'"},  // a header after line 1
      {"20240101,0,10,11,9,10,100,1", "not later"},
      {"20240102,0,10,11,9,10,100,1", "not later"},
      {std::string("20240102,0,10\0,11,9,10,100,1", 29), "open"},
  };
  // Each bad line sits between two good ones and must not disturb them.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = "20240102,0,10,11,9,10,100,1\n" + c.line + "\n20240103,0,10,11,9,10,100,1\n";
    const BarSeries s = ReadCsv(text, 100);
    ASSERT_EQ(s.bars.size(), 2u);
    EXPECT_EQ(s.bars[1].time, PackedMinuteStamp::Make(2024, 1, 3));
    ASSERT_EQ(s.bad.size(), 1u);
    EXPECT_EQ(s.bad[0].line, 2u);
    EXPECT_NE(s.bad[0].message.find(c.fault), std::string::npos) << s.bad[0].message;
  }
  // Reported in line order, whichever check found them.
  const BarSeries s = ReadCsv(
      "20240105,0,10,11,9,10,100,1\n20240104,0,10,11,9,10,100,1\nx\n20240106,0,10,11,9,10,100,1\n20240106,0,1,1,1,1,1,1\n",
      100);
  ASSERT_EQ(s.bad.size(), 3u);
  EXPECT_EQ(s.bad[0].line, 2u);
  EXPECT_EQ(s.bad[1].line, 3u);
  EXPECT_EQ(s.bad[2].line, 5u);
  EXPECT_EQ(s.bars.size(), 2u);
}

TEST(FormulaToolTest, CsvGarbageAndBadDivisor) {
  // Arbitrary bytes: every line is reported, nothing is read.
  std::string junk;
  uint32_t x = 99;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    junk += static_cast<char>(x >> 24);
    if (i % 37 == 0) junk += ',';
  }
  BarSeries s;
  std::string error;
  ASSERT_TRUE(formulatool::ReadCsvBars(junk, 0, &s, &error));
  EXPECT_TRUE(s.bars.empty());
  EXPECT_FALSE(s.bad.empty());
  // Messages show the fields' bytes escaped.
  for (const formulatool::BadLine &b : s.bad) {
    for (char ch : b.message) {
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << b.message;
    }
  }
  EXPECT_FALSE(formulatool::ReadCsvBars("", 3, &s, &error));
  EXPECT_NE(error.find("power of ten"), std::string::npos);
  EXPECT_TRUE(formulatool::ReadCsvBars("", 0, &s, &error));
  EXPECT_TRUE(s.bars.empty());
  EXPECT_EQ(s.priceDivisor, 1u);
}

TEST(FormulaToolTest, RawBarFiles) {
  std::vector<KLineRecord> bars = Walk(5, 3);
  std::string bytes(reinterpret_cast<const char *>(bars.data()), bars.size() * sizeof(KLineRecord));
  BarSeries s;
  std::string error;
  ASSERT_TRUE(formulatool::ReadRawBars(bytes, 100, &s, &error));
  EXPECT_TRUE(s.bad.empty());
  ExpectSameBars(s.bars, bars);

  // A length that is not a whole number of records.
  for (size_t cut : {1u, 47u, 49u}) {
    SCOPED_TRACE(cut);
    const std::string part = bytes.substr(0, bytes.size() - cut);
    EXPECT_FALSE(formulatool::ReadRawBars(part, 100, &s, &error));
    EXPECT_NE(error.find("not a whole number of 48-byte"), std::string::npos) << error;
    EXPECT_TRUE(s.bars.empty());
  }
  // Records with an impossible time or out of order are reported by number.
  std::vector<KLineRecord> broken = bars;
  broken[1].time = PackedMinuteStamp::Make(2010, 2, 30);
  broken[3].time = broken[2].time;
  const std::string b2(reinterpret_cast<const char *>(broken.data()), broken.size() * sizeof(KLineRecord));
  ASSERT_TRUE(formulatool::ReadRawBars(b2, 100, &s, &error));
  ASSERT_EQ(s.bad.size(), 2u);
  EXPECT_EQ(s.bad[0].line, 2u);
  EXPECT_EQ(s.bad[1].line, 4u);
  ASSERT_EQ(s.bars.size(), 3u);
  EXPECT_EQ(s.bars[2].time, bars[4].time);
  EXPECT_FALSE(formulatool::ReadRawBars(bytes, 0, &s, &error));
}

TEST(FormulaToolTest, FormulaTextAndParameters) {
  std::string gbk, error;
  ASSERT_TRUE(formulatool::FormulaTextFromUtf8(U8(u8"\uFEFF均线:MA(C,2)"), &gbk, &error));
  EXPECT_EQ(gbk, "均线:MA(C,2)");  // GBK bytes, without the byte order mark
  EXPECT_FALSE(formulatool::FormulaTextFromUtf8("MA(C,\xFF)", &gbk, &error));
  EXPECT_FALSE(formulatool::FormulaTextFromUtf8(U8(u8"X:C;{\U0001F600}"), &gbk, &error));
  EXPECT_FALSE(formulatool::FormulaTextFromUtf8(std::string("C\0;O", 4), &gbk, &error));

  struct Case {
    std::string text;
    bool ok;
    const char *name;
    double value;
  };
  const std::vector<Case> cases = {
      {"N=5", true, "N", 5},
      {" LONG = -2.5e1 ", true, "LONG", -25},
      {U8(u8"周期=10"), true, "周期", 10},
      {"N", false, "", 0},
      {"=5", false, "", 0},
      {"N=", false, "", 0},
      {"N=abc", false, "", 0},
      {"N=inf", false, "", 0},
      {"N=5x", false, "", 0},
      {std::string(32, 'A') + "=1", false, "", 0},
      {std::string(31, 'A') + "=1", true, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    CZkIndexParam p{};
    EXPECT_EQ(formulatool::ParseParamArgument(c.text, &p, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::string(p.name), c.name);
      EXPECT_EQ(p.value, c.value);
      EXPECT_EQ(p.defaultValue, c.value);
    }
  }
}

TEST(FormulaToolTest, CompileErrorRendering) {
  struct Case {
    std::string formula;  // GBK
    std::string rendered;
  };
  const std::vector<Case> cases = {
      {"X:C;Y:MA(C,M1)", U8(u8"变量未定义。\nline 1, column 12 (byte 11, length 2):\n"
                             u8"  X:C;Y:MA(C,M1)\n"
                             u8"             ^~\n")},
      // Double-byte characters before and inside the span take two columns;
      // the column counts characters; a tab stays a tab.
      {"X:C;\r\n\t均线:C;均线:O", U8(u8"变量名称与已有变量相同，请使用其它名称。\nline 2, column 7 (byte 14, length 4):\n"
                                    u8"  \t均线:C;均线:O\n"
                                    u8"  \t       ^~~~\n")},
      {"", U8(u8"指标公式不能为空。\nline 1, column 1 (byte 0, length 0):\n  \n  ^\n")},
      {"X:C,PRECIS", U8(u8"语法错误。\nline 1, column 11 (byte 10, length 0):\n  X:C,PRECIS\n            ^\n")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    CZkIndex index;
    EXPECT_FALSE(index.Compile(c.formula.c_str(), true));
    EXPECT_EQ(formulatool::RenderCompileError(index, c.formula), c.rendered);
  }
  // A span that runs past the line's end stops there; a position beyond the
  // text is held at its end.
  CZkIndex index;
  std::strcpy(index.errorText, "E");
  index.errorPos = 1;
  index.errorLen = 50;
  EXPECT_EQ(formulatool::RenderCompileError(index, "ABC\nDEF"), "E\nline 1, column 2 (byte 1, length 50):\n  ABC\n   ^~\n");
  index.errorPos = 1000;
  index.errorLen = -3;
  EXPECT_EQ(formulatool::RenderCompileError(index, "ABC\nDEF"), "E\nline 2, column 4 (byte 7, length 0):\n  DEF\n     ^\n");
}

TEST(FormulaToolTest, MovingAverageOverASmallSeries) {
  const BarSeries s = ReadCsv(
      "date,time,open,high,low,close,volume,amount\n"
      "20240102,0,10,11,9,10,100,1000\n"
      "20240103,0,10,13,10,12,200,2400\n"
      "20240104,0,12,12,8,9,300,2700\n"
      "20240105,0,9,12,9,11,400,4400\n"
      "20240108,0,11,14,11,14,500,7000\n");
  ASSERT_EQ(s.bars.size(), 5u);
  auto index = Compiled("M3:MA(C,N);X:=C*2;HALF:X/4,PRECIS1;MA(VOL,2),COLORRED;K:C,KSTICK", {MakeParam("N", 3)});
  ASSERT_EQ(std::string(index->errorText), "");
  const StkNameRecord record = formulatool::ToolNameRecord("cu2405", s.priceDivisor);
  formulatool::CalculateOverBars(*index, s.bars, record);
  // MA of 10, 12, 9, 11, 14 over up to three bars: 10, 11, 10.3333, 10.6667,
  // 11.3333; the intermediate X is not an output.
  EXPECT_EQ(formulatool::FormatOutputs(*index, s.bars),
            "date,time,M3,HALF,#3,K\n"
            "20240102,0000,10.0000,5.0,100.0000,\n"
            "20240103,0000,11.0000,6.0,150.0000,\n"
            "20240104,0000,10.3333,4.5,250.0000,\n"
            "20240105,0000,10.6667,5.5,350.0000,\n"
            "20240108,0000,11.3333,7.0,450.0000,\n");
  // Minute bars go in as 1-minute series with their times.
  const BarSeries m = ReadCsv("20240102,0901,1,1,1,1,1,1\n20240102,0902,2,2,2,2,1,1\n");
  auto minutes = Compiled("T:TIME;P:DATAPERIOD;S:MA(C,2)");
  const StkNameRecord r2 = formulatool::ToolNameRecord("", m.priceDivisor);
  formulatool::CalculateOverBars(*minutes, m.bars, r2);
  EXPECT_EQ(formulatool::FormatOutputs(*minutes, m.bars),
            "date,time,T,P,S\n20240102,0901,90100.0000,1.0000,1.0000\n20240102,0902,90200.0000,1.0000,1.5000\n");
}

}  // namespace
}  // namespace formulatest
