// The bond and option information page of the chart side panel: which rows
// a bond, a treasury future and an option get with which texts, and how a
// row and the page are drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "platform/kernel/TimeApi.h"
#include "platform/gdi/Text.h"
#include "tests/views/dview/DrawViewFixture.h"

namespace dviewtest {
namespace {

using Rows = std::vector<TDrawView::InfoRowText>;

// Collects the labels in row order, so a test can compare the whole row list and its order at
// once.
std::vector<std::string> Labels(const Rows &rows) {
  std::vector<std::string> labels;
  for (const auto &row : rows) labels.push_back(row.label);
  return labels;
}

// Returns the first row with the label. A missing row fails the test but still returns "?", so the
// remaining comparisons go on.
std::string ValueOf(const Rows &rows, const std::string &label) {
  for (const auto &row : rows)
    if (row.label == label) return row.value;
  ADD_FAILURE() << "no row " << label;
  return "?";
}

// Works like ValueOf but returns the row's numeric flag, and false for a missing row.
bool NumericOf(const Rows &rows, const std::string &label) {
  for (const auto &row : rows)
    if (row.label == label) return row.numeric;
  ADD_FAILURE() << "no row " << label;
  return false;
}

// Formats with two decimals, as the expected duration texts are written.
std::string Fixed2(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The local date the test clock answers while the object lives.
class TodayIs {
 public:
  // Sets the test clock to 10:00 local on the given date, so remaining days and days to maturity
  // do not follow the real date. The destructor clears the setting by passing null.
  TodayIs(int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = 10;
    SetLocalTimeTestClock(&t);
  }
  ~TodayIs() { SetLocalTimeTestClock(nullptr); }
  TodayIs(const TodayIs &) = delete;
  TodayIs &operator=(const TodayIs &) = delete;
};

// The twelve bond rows come in this order. The four factor rows follow them for a bond in the bond
// market and are left out for the treasury future.
const std::vector<std::string> kBondLabels = {"修正久期", "凸性",     "发行日", "起息日",  "到期日",  "期限",
                                              "发行价",   "面额",     "票面利率", "付息方式", "利息",    "到期天数"};
const std::vector<std::string> kFactorLabels = {"TF03转换因子", "TF06转换因子", "TF09转换因子", "TF12转换因子"};

class InfoPageTest : public DrawViewTest {
 protected:
  // A filled-in bond record with code 010303; tests change single fields of a copy.
  static BondInfoFields Bond() {
    BondInfoFields b{};
    b.marketCode = 5000;
    std::strcpy(b.code, "010303");
    b.issueDate = 20100101;
    b.valueDate = 20100115;
    b.maturityDate = 20250315;
    b.term = 15;
    b.issuePrice = 99.5f;
    b.faceValue = 100;
    b.couponRate = 3.5f;
    b.couponType = 2;
    b.couponsPerYear = 2;
    b.accruedInterest = 1.2;
    b.daysToMaturity = 300;
    return b;
  }
  static void SetBond(uint8_t market, uint16_t index, const BondInfoFields &b) {
    WriteBondInfo(Store(market).bondInfo[index], b);
  }
  // Writes the raw 4-byte value at byte 43 + 4·slot of the instrument's value record. The assert
  // after the writes checks that GetConversionFactor reads slot 1 back from there.
  static void SetFactor(uint16_t index, int slot, int32_t millionths) {
    std::memcpy(reinterpret_cast<uint8_t *>(&Store(kBondMarket).bondValues[index]) + 43 + 4 * slot, &millionths, 4);
  }
  // Expected duration at a given price: empty when the calculation fails or gives no value above
  // zero, otherwise two decimals.
  static std::string Duration(uint8_t market, uint16_t index, double price, bool notional) {
    double d = 0, c = 0;
    if (!CalcBondDurationConvexity(Store(market).bondInfo[index], price, notional, d, c) || d <= 0) return {};
    return Fixed2(d);
  }
};

// ---------------------------------------------------------------- bond rows

TEST_F(InfoPageTest, BondRowsWithTheirTexts) {
  TodayIs today(2015, 6, 1);
  SetBond(kBondMarket, 0, Bond());
  // Factors are stored in millionths, so 1020000 shows as 1.020000 and 990000 as 0.990000. Slot 0,
  // left at zero, and slot 3, negative, both show empty.
  SetFactor(0, 1, 1020000);
  SetFactor(0, 2, 990000);
  SetFactor(0, 3, -5);
  ASSERT_EQ(GetConversionFactor(Store(kBondMarket).bondValues[0], 1), 1020000);
  // A last price of 101500 is read as 101.5, the price the expected duration is computed at.
  Store(kBondMarket).quotes[0].last = 101500;
  const Rows rows = TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0);
  std::vector<std::string> labels = kBondLabels;
  labels.insert(labels.end(), kFactorLabels.begin(), kFactorLabels.end());
  ASSERT_EQ(Labels(rows), labels);
  struct Case {
    const char *label;
    std::string value;
    bool numeric;
  };
  const std::string duration = Duration(kBondMarket, 0, 101.5, false);
  ASSERT_FALSE(duration.empty());
  const Case cases[] = {
      {"修正久期", duration, true},
      {"发行日", "2010-01-01", true},
      {"起息日", "2010-01-15", true},
      {"到期日", "2025-03-15", true},
      {"期限", "15年", false},
      {"发行价", "99.50", true},
      {"面额", "100.00", true},
      {"票面利率", "3.50", true},
      {"付息方式", "每年付息 2 次", false},
      {"利息", "1.20", true},
      {"到期天数", "300", true},
      {"TF03转换因子", "", true},
      {"TF06转换因子", "1.020000", true},
      {"TF09转换因子", "0.990000", true},
      {"TF12转换因子", "", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ValueOf(rows, c.label), c.value);
    EXPECT_EQ(NumericOf(rows, c.label), c.numeric);
  }
  // The convexity row is only checked for being non-empty.
  EXPECT_FALSE(ValueOf(rows, "凸性").empty());
}

TEST_F(InfoPageTest, DurationAtTheReferencePriceWithoutALastPrice) {
  TodayIs today(2015, 6, 1);
  SetBond(kBondMarket, 0, Bond());
  StkQuoteRecord &q = Store(kBondMarket).quotes[0];
  q.preClose = 95000;
  // Both zero and the lowest int32 value count as no last price. The duration then falls back to
  // preClose 95000, read as 95.0, and so differs from the 101.5 figure.
  for (int32_t last : {0, static_cast<int32_t>(0x80000000u)}) {
    q.last = last;
    const Rows rows = TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0);
    ASSERT_FALSE(Duration(kBondMarket, 0, 95.0, false).empty());
    EXPECT_EQ(ValueOf(rows, "修正久期"), Duration(kBondMarket, 0, 95.0, false)) << last;
    EXPECT_NE(ValueOf(rows, "修正久期"), Duration(kBondMarket, 0, 101.5, false));
  }
}

TEST_F(InfoPageTest, UnsetFieldsGiveEmptyValues) {
  BondInfoFields b{};
  b.marketCode = 5000;
  std::strcpy(b.code, "010303");
  // Negative days and the unknown coupon type 7 blank their rows without removing them. With every
  // other field zero, all sixteen rows stay and each is empty.
  b.daysToMaturity = -1;
  b.couponType = 7;
  SetBond(kBondMarket, 0, b);
  const Rows rows = TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0);
  ASSERT_EQ(rows.size(), kBondLabels.size() + 4);
  for (const auto &row : rows) EXPECT_EQ(row.value, "") << row.label;
  // Zero days to maturity is a value.
  b.daysToMaturity = 0;
  SetBond(kBondMarket, 0, b);
  EXPECT_EQ(ValueOf(TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0), "到期天数"), "0");
}

TEST_F(InfoPageTest, PaymentTexts) {
  struct Case {
    int8_t type;
    uint8_t perYear;
    const char *text;
  };
  // Types 0 and 1 ignore couponsPerYear, type 2 shows it, and the unknown type 3 shows empty.
  const Case cases[] = {{0, 0, "贴现"}, {1, 0, "到期还本付息"}, {2, 2, "每年付息 2 次"}, {2, 4, "每年付息 4 次"}, {3, 2, ""}};
  for (const Case &c : cases) {
    BondInfoFields b = Bond();
    b.couponType = c.type;
    b.couponsPerYear = c.perYear;
    SetBond(kBondMarket, 0, b);
    EXPECT_EQ(ValueOf(TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0), "付息方式"), c.text) << int{c.type};
  }
}

TEST_F(InfoPageTest, AlternativeUnitMultipliesPrices) {
  SetBond(kBondMarket, 0, Bond());
  // A factor of 2.0 doubles the issue price 99.5 to 199.00, the face value 100 to 200.00, the
  // coupon 3.5 to 7.00 and the interest 1.2 to 2.40.
  const Rows rows = TDrawView::BondInfoRows(H(kBondMarket, 0), 2.0);
  EXPECT_EQ(ValueOf(rows, "发行价"), "199.00");
  EXPECT_EQ(ValueOf(rows, "面额"), "200.00");
  EXPECT_EQ(ValueOf(rows, "票面利率"), "7.00");
  EXPECT_EQ(ValueOf(rows, "利息"), "2.40");
  // Neither dates nor days nor factors.
  EXPECT_EQ(ValueOf(rows, "到期日"), "2025-03-15");
  EXPECT_EQ(ValueOf(rows, "到期天数"), "300");
}

TEST_F(InfoPageTest, NoRowsWithoutBondData) {
  // An empty code, whatever else the record holds.
  BondInfoFields b = Bond();
  // An empty code alone is enough for no rows. Index 1 was never written, and a default STKPTR
  // names no instrument.
  b.code[0] = '\0';
  SetBond(kBondMarket, 0, b);
  EXPECT_TRUE(TDrawView::BondInfoRows(H(kBondMarket, 0), 1.0).empty());
  EXPECT_TRUE(TDrawView::BondInfoRows(H(kBondMarket, 1), 1.0).empty());
  EXPECT_TRUE(TDrawView::BondInfoRows(STKPTR(), 1.0).empty());
}

TEST_F(InfoPageTest, TreasuryFutureHasNoFactorRowsAndTheNotionalBond) {
  TodayIs today(2015, 6, 1);
  BondInfoFields b = Bond();
  b.marketCode = 2300;
  std::strcpy(b.code, "TF1506");
  SetBond(kTFMarket, 0, b);
  // The last price 97500 is read as 97.5. The test first checks that the notional and plain
  // durations differ, so the row cannot match the notional one by chance.
  Store(kTFMarket).quotes[0].last = 97500;
  const Rows rows = TDrawView::BondInfoRows(H(kTFMarket, 0), 1.0);
  EXPECT_EQ(Labels(rows), kBondLabels);
  const std::string notional = Duration(kTFMarket, 0, 97.5, true);
  ASSERT_FALSE(notional.empty());
  ASSERT_NE(notional, Duration(kTFMarket, 0, 97.5, false));
  EXPECT_EQ(ValueOf(rows, "修正久期"), notional);
}

// ---------------------------------------------------------------- option rows

const std::vector<std::string> kOptionLabels = {
    "类型",     "行权方式", "期权种类", "行权价格",   "到期日", "剩余天数", "内在价值", "时间价值", "溢价率",
    "杠杆比率", "行权比例", "历史波动率", "Delta",   "Gamma",  "Rho",      "Theta",    "Vega"};

class OptionInfoTest : public InfoPageTest {
 protected:
  void SetUp() override {
    InfoPageTest::SetUp();
    // Stops after a fatal failure in the base setup, so the record writes below are not attempted.
    if (HasFatalFailure()) return;
    OptionsData *r = Record(0);
    r->optionKind = 110;
    r->exerciseStyle = 1;
    r->callPut = -1;
    r->strike = 29000;
    r->expiryDate = PackedMinuteStamp::Make(2015, 9, 11);
    r->exerciseRatio = 1;
    r->historicalVolatility = 0.256;
    r->delta = 0.5;
    r->gamma = 0.00012345;
    r->rho = -1.234;
    r->theta = -0.5;
    r->vega = 3.75;
    QuoteOf(Underlying(0)).last = 3000;
    QuoteOf(Option(0)).last = 1500;
  }
};

TEST_F(OptionInfoTest, RowsOfAnOptionWithPrices) {
  TodayIs today(2015, 6, 1);
  const Rows rows = TDrawView::OptionInfoRows(Option(0), 1.0);
  ASSERT_EQ(Labels(rows), kOptionLabels);
  // With S 3000, K 2900 and P 150: intrinsic value is 3000 − 2900 = 100, time value is 150 − 100 =
  // 50, premium is (2900 + 150 − 3000) / 3000 = 1.67 %, and leverage is 3000 / 150 = 20. From 1
  // June to 11 September is 29 + 31 + 31 + 11 = 102 days, and strike 29000 shows as 2900.00.
  struct Case {
    const char *label;
    const char *value;
    bool numeric;
  };
  // S 3000, K 2900, P 150, ratio 1.
  const Case cases[] = {
      {"类型", "期货期权", false},
      {"行权方式", "美式", false},
      {"期权种类", "认购", false},
      {"行权价格", "2900.00", true},
      {"到期日", "2015-09-11", true},
      {"剩余天数", "102", true},
      {"内在价值", "100.00", true},
      {"时间价值", "50.00", true},
      {"溢价率", "1.67", true},
      {"杠杆比率", "20.00", true},
      {"行权比例", "1", true},
      {"历史波动率", "0.26", true},
      {"Delta", "0.50", true},
      {"Gamma", "0.00012345", true},
      {"Rho", "-1.23", true},
      {"Theta", "-0.50", true},
      {"Vega", "3.75", true},
  };
  // Most figures round to two decimals (volatility 0.256 shows as 0.26), while Gamma keeps its
  // small value in full.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ValueOf(rows, c.label), c.value);
    EXPECT_EQ(NumericOf(rows, c.label), c.numeric);
  }
}

TEST_F(OptionInfoTest, KindStyleAndSignTexts) {
  struct Case {
    int32_t kind, style, sign;
    const char *kindText, *styleText, *signText;
  };
  // Sign -1 gives one text, and both 1 and 5 give the other. Sign 0, kind 100 and style 3 all show
  // empty.
  const Case cases[] = {
      {110, 0, -1, "期货期权", "欧式", "认购"}, {111, 1, 1, "股票期权", "美式", "认沽"},
      {112, 2, 5, "股指期权", "百慕大式", "认沽"}, {100, 3, 0, "", "", ""},
  };
  for (const Case &c : cases) {
    OptionsData *r = Record(0);
    r->optionKind = c.kind;
    r->exerciseStyle = c.style;
    r->callPut = c.sign;
    const Rows rows = TDrawView::OptionInfoRows(Option(0), 1.0);
    EXPECT_EQ(ValueOf(rows, "类型"), c.kindText) << c.kind;
    EXPECT_EQ(ValueOf(rows, "行权方式"), c.styleText) << c.style;
    EXPECT_EQ(ValueOf(rows, "期权种类"), c.signText) << c.sign;
  }
}

TEST_F(OptionInfoTest, RemainingDays) {
  struct Case {
    PackedMinuteStamp expiry;
    const char *days;
    const char *date;
  };
  // From 2015-06-01 to 2016-06-01 is 366 days including 29 February 2016, yet 365 is shown. A
  // passed expiry keeps its date but shows no days, and an impossible date or a default stamp
  // blanks both rows.
  const Case cases[] = {
      {PackedMinuteStamp::Make(2015, 6, 1), "0", "2015-06-01"},
      {PackedMinuteStamp::Make(2015, 5, 31), "", "2015-05-31"},      // passed
      {PackedMinuteStamp::Make(2016, 6, 1), "365", "2016-06-01"},    // 29 February does not count
      {PackedMinuteStamp::Make(2015, 2, 30), "", ""},                // no date
      {PackedMinuteStamp(), "", ""},
  };
  TodayIs today(2015, 6, 1);
  for (const Case &c : cases) {
    Record(0)->expiryDate = c.expiry;
    const Rows rows = TDrawView::OptionInfoRows(Option(0), 1.0);
    EXPECT_EQ(ValueOf(rows, "剩余天数"), c.days) << c.date;
    EXPECT_EQ(ValueOf(rows, "到期日"), c.date);
  }
}

TEST_F(OptionInfoTest, WithoutAnUnderlyingPriceTheValuationShowsDashes) {
  // With a zeroed underlying quote, the four valuation rows show "-" rather than being left empty.
  QuoteOf(Underlying(0)) = StkQuoteRecord{};
  const Rows rows = TDrawView::OptionInfoRows(Option(0), 1.0);
  for (const char *label : {"内在价值", "时间价值", "溢价率", "杠杆比率"}) EXPECT_EQ(ValueOf(rows, label), "-") << label;
  // The record's own figures stay.
  EXPECT_EQ(ValueOf(rows, "Delta"), "0.50");
  EXPECT_EQ(ValueOf(rows, "行权比例"), "1");
  EXPECT_EQ(ValueOf(rows, "行权价格"), "2900.00");
}

TEST_F(OptionInfoTest, StrikeInTheAlternativeUnitAndBelowOne) {
  // A factor of 0.5 halves the strike to 1450.00, while a zero strike shows empty.
  EXPECT_EQ(ValueOf(TDrawView::OptionInfoRows(Option(0), 0.5), "行权价格"), "1450.00");
  Record(0)->strike = 0;
  EXPECT_EQ(ValueOf(TDrawView::OptionInfoRows(Option(0), 1.0), "行权价格"), "");
}

TEST_F(OptionInfoTest, NoRowsWithoutAnOptionRecord) {
  // An underlying has no option record, so it gets no rows.
  EXPECT_TRUE(TDrawView::OptionInfoRows(Underlying(0), 1.0).empty());
  EXPECT_TRUE(TDrawView::OptionInfoRows(STKPTR(), 1.0).empty());
}

// ---------------------------------------------------------------- drawing

class InfoPaintTest : public InfoPageTest {
 protected:
  // Height in pixels of the text in the font, measured on a memory DC. The previous object is
  // selected back before the DC is deleted.
  static int Height(HFONT font, const char *text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cy;
  }
  // The columns and rows holding pixels of the colour.
  struct Extent {
    // left and top start above any coordinate and right and bottom at -1, so right stays negative
    // exactly when no pixel matched.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool Empty() const { return right < 0; }
  };
  // Scans the half-open ranges x0..x1 and y0..y1 for pixels of exactly this colour.
  static Extent Find(const BoxSurface &s, COLORREF colour, int x0, int x1, int y0, int y1) {
    Extent e;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (s.At(x, y) == colour) {
          e.left = std::min(e.left, x);
          e.right = std::max(e.right, x);
          e.top = std::min(e.top, y);
          e.bottom = std::max(e.bottom, y);
        }
    return e;
  }
};

TEST_F(InfoPaintTest, ARowsLabelLeftValueRightInItsBand) {
  DistinctScheme scheme;
  TDrawView *view = MakeView(H(kBondMarket, 0));
  BoxSurface surface(view->PaintBox1, 162, 60);
  // A sentinel fill before each draw, so untouched pixels can be told apart.
  surface.Fill(RGB(1, 2, 3));
  const int labelHeight = Height(ViewFont2, "测");
  // The row height is the taller of the label and value text heights plus 4, and DrawInfoRow
  // returns its top plus that height.
  const int rowHeight = std::max(labelHeight, Height(ViewFont3, "0")) + 4;
  SetBkMode(surface.Dc(), TRANSPARENT);
  const int bottom = view->DrawInfoRow(surface.Dc(), 10, "发行日", "2010-01-01", true);
  EXPECT_EQ(bottom, 10 + rowHeight);
  // The text uses scheme colour 31. The label is looked for in columns 0–80 and the value in
  // columns 81–161.
  const COLORREF text = DistinctScheme::Of(31);
  const Extent label = Find(surface, text, 0, 81, 0, 60);
  const Extent value = Find(surface, text, 81, 162, 0, 60);
  ASSERT_FALSE(label.Empty());
  ASSERT_FALSE(value.Empty());
  // The label starts 3 to 5 pixels in, the value ends at column 156 to 158 of 162, and the label
  // lies within its band above the returned bottom.
  EXPECT_GE(label.left, 3);
  EXPECT_LE(label.left, 5);
  EXPECT_LE(value.right, 162 - 3 - 1);
  EXPECT_GE(value.right, 162 - 3 - 3);
  EXPECT_GE(label.top, bottom - labelHeight);
  EXPECT_LT(label.bottom, bottom);
  // An empty value draws nothing on the right.
  surface.Fill(RGB(1, 2, 3));
  EXPECT_EQ(view->DrawInfoRow(surface.Dc(), 0, "利息", "", true), rowHeight);
  EXPECT_TRUE(Find(surface, text, 81, 162, 0, 60).Empty());
  EXPECT_FALSE(Find(surface, text, 0, 81, 0, 60).Empty());
}

TEST_F(InfoPaintTest, PageOfABondAndOfAStock) {
  DistinctScheme scheme;
  SetBond(kBondMarket, 0, Bond());
  struct Case {
    STKPTR instrument;
    bool rows;
  };
  const Case cases[] = {{H(kBondMarket, 0), true}, {H(kStockMarket, 1), false}};
  for (const Case &c : cases) {
    TDrawView *view = MakeView(c.instrument);
    view->PaintBox1->Visible = true;  // the 资 tab is selected
    auto surface = std::make_unique<BoxSurface>(view->PaintBox1, 162, 400);
    surface->Fill(RGB(1, 2, 3));
    view->PaintBox1Paint(view->PaintBox1);
    // Pixels are sorted into background (colour 1), text (colour 31) and anything else. For the
    // stock, which has no rows, even that last group must stay empty.
    int background = 0, text = 0, other = 0;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 162; ++x) {
        const COLORREF p = surface->At(x, y);
        if (p == DistinctScheme::Of(1)) {
          ++background;
        } else if (p == DistinctScheme::Of(31)) {
          ++text;
        } else {
          ++other;  // text edges
        }
      }
    }
    EXPECT_GT(background, 162 * 400 / 2);
    EXPECT_EQ(text > 0, c.rows);
    if (!c.rows) {
      EXPECT_EQ(other, 0);
    }
    // The surface was built on the view's PaintBox1, so it is released before the view owning that
    // box is deleted.
    surface.reset();
    delete view;
  }
}

TEST_F(InfoPaintTest, HiddenPageDrawsNothing) {
  TDrawView *view = MakeView(H(kBondMarket, 0));
  BoxSurface surface(view->PaintBox1, 50, 50);
  surface.Fill(RGB(1, 2, 3));
  // A hidden box paints nothing, so the centre pixel keeps the fill colour.
  view->PaintBox1->Visible = false;
  view->PaintBox1Paint(view->PaintBox1);
  EXPECT_EQ(surface.At(25, 25), RGB(1, 2, 3));
}

}  // namespace
}  // namespace dviewtest
