// The keyboard quick-order page and the key pad's painting on the headless
// panel: the order's checks and journal records over a fake adapter, the
// items from the quick-order keys, and pixel probes of the captions, fills
// and the investor name of the command strip.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/Memory.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDowns.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/submit/OrderPrice.h"

namespace tradepaneltest {
namespace {

// What OrderInsert was handed, and its answer.
struct InsertSeen {
  int calls = 0;
  std::string code, exchange;
  double price = 0;
  int volume = 0;
  char direction = 0, offset = 0, hedge = 0, priceType = 0;
  int result = 0;
  std::string message;
};
InsertSeen &Seen() {
  static InsertSeen seen;
  return seen;
}
int CountingInsert(const char *code, const char *exchange, double price, int volume, char direction, char offset,
                   char hedge, char priceType, char *orderRef, char *message) {
  InsertSeen &s = Seen();
  ++s.calls;
  s.code = code;
  s.exchange = exchange;
  s.price = price;
  s.volume = volume;
  s.direction = direction;
  s.offset = offset;
  s.hedge = hedge;
  s.priceType = priceType;
  std::strcpy(orderRef, "  1024");
  std::strcpy(message, s.message.c_str());
  return s.result;
}

// A memory surface the size of a rectangle, filled with a sentinel colour.
class Surface {
 public:
  Surface(int w, int h, COLORREF fill) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of a colour inside a box.
  int Count(COLORREF colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += At(x, y) == colour;
    return n;
  }
  // Pixels other than a colour inside a box.
  int Ink(COLORREF background, int left, int top, int right, int bottom) const {
    return (right - left) * (bottom - top) - Count(background, left, top, right, bottom);
  }
  // The leftmost column with a pixel other than the background; -1 none.
  int FirstInkColumn(COLORREF background) const {
    for (int x = 0; x < w_; ++x)
      for (int y = 0; y < h_; ++y)
        if (At(x, y) != background) return x;
    return -1;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

constexpr COLORREF kSentinel = RGB(1, 2, 3);

class KeyboardPageTest : public TradePanelTest {
 protected:
  void SetUp() override {
    TradePanelTest::SetUp();
    Seen() = InsertSeen{};
    TraderDllApi.OrderInsert = CountingInsert;
    auto *table = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo)));
    std::strcpy(table->InstrumentID, "cu2701");
    std::strcpy(table->ExchangeID, "SHFE");
    table->PriceTick = 10;
    table->DefaultVolume = 3;
    FreeContractTable();
    ContractTable = table;
    ContractCount = 1;
    CurrentHedgeFlag = '1';
    MakePanel();
  }
  void TearDown() override {
    FreeContractTable();
    TradePanelTest::TearDown();
  }
  // The page's fields, then "下单".
  void Order(const char *contract, const char *price, const char *volume, int direction, int offset) {
    panel->XPComboBoxF1->Text = contract;
    panel->XPPriceEditF7->Text = price;
    panel->XPEditF19->Text = volume;
    panel->XPComboBoxF9->ItemIndex = direction;
    panel->XPComboBoxF10->ItemIndex = offset;
    panel->XPButtonF53Click(panel->XPButtonF53);
  }

  tradingtest::FakeAdapter adapter;
};

TEST_F(KeyboardPageTest, RefusedOrdersNeverReachTheAdapter) {
  struct Case {
    const char *contract, *price, *volume;
    const char *box;  // "" none
  };
  const Case cases[] = {
      {"cu2701", "", "1", "请填入正确的下单价格。  "},
      {"cu2701", "0", "1", "请填入正确的下单价格。  "},
      {"cu2701", "0.0001", "1", "请填入正确的下单价格。  "},
      {"cu2701", "-35010", "1", "请填入正确的下单价格。  "},
      {"cu2701", "35015", "1", "下单价格应为 10.00 的倍数。  "},
      {"cu2701", "35010", "0", ""},
      {"cu2701", "35010", "-2", ""},
      {"cu2701", "35010", "", ""},
      {"al2701", "35010", "1", ""},  // not in the table: nothing at all
      {"", "35010", "1", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.contract) + " " + c.price + " " + c.volume);
    boxes.clear();
    host.log.clear();
    Order(c.contract, c.price, c.volume, 0, 0);
    EXPECT_EQ(Seen().calls, 0);
    EXPECT_TRUE(host.log.empty());
    if (*c.box != 0) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].title, "下单出错");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

// An order whose direction or offset is not chosen is refused with a box
// and never reaches the adapter or the journal.
TEST_F(KeyboardPageTest, NoOrderWithoutADirectionOrAnOffset) {
  struct Case {
    int direction, offset;
    const char *box;
  };
  const Case cases[] = {
      {-1, 0, "请选择买卖方向。  "},
      {0, -1, "请选择开平方向。  "},
      {-1, -1, "请选择买卖方向。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.offset));
    boxes.clear();
    host.log.clear();
    Order("cu2701", "35010", "1", c.direction, c.offset);
    EXPECT_EQ(Seen().calls, 0);
    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].title, "下单出错");
  }
}

// The investor's set-up leaves the page with its items from the keys just
// loaded and the first direction and offset chosen.
TEST_F(KeyboardPageTest, InvestorSetUpChoosesTheFirstDirectionAndOffset) {
  OptionShortcuts().Clear();
  SetOptionShortcut(0, '5', 0, "");
  SetOptionShortcut(1, '6', 0, "");
  panel->XPComboBoxF9->ItemIndex = -1;
  panel->XPComboBoxF10->ItemIndex = -1;
  panel->ResetQuickOrderPage();
  EXPECT_EQ(ItemsOf(panel->XPComboBoxF9), (std::vector<std::string>{"5.买入", "6.卖出"}));
  EXPECT_EQ(panel->XPComboBoxF9->ItemIndex, 0);
  EXPECT_EQ(panel->XPComboBoxF10->ItemIndex, 0);
  // A later reset chooses them again.
  panel->XPComboBoxF9->ItemIndex = 1;
  panel->XPComboBoxF10->ItemIndex = 2;
  panel->ResetQuickOrderPage();
  EXPECT_EQ(panel->XPComboBoxF9->ItemIndex, 0);
  EXPECT_EQ(panel->XPComboBoxF10->ItemIndex, 0);
  OptionShortcuts().Clear();
}

// "锁系统" locks the panel as the lock button does, but empties the status
// label and keeps the login button's caption.
TEST_F(KeyboardPageTest, LockSystemEmptiesTheStatusAndKeepsTheLoginCaption) {
  panel->SetLoginState(12);
  panel->Label10->Caption = "正在连接服务器...";
  panel->XPButton5->Caption = "登录";
  panel->XPButton5->Enabled = false;
  panel->XPEdit5->Text = "pw";
  panel->XPButtonF55Click(panel->XPButtonF55);
  EXPECT_TRUE(host.tradeLocked);
  EXPECT_EQ(panel->LoginState(), 0);
  EXPECT_EQ(CaptionOf(panel->Label10), "");
  EXPECT_EQ(CaptionOf(panel->XPButton5), "登录");
  EXPECT_TRUE(panel->XPButton5->Enabled);
  EXPECT_TRUE(panel->XPEdit5->Enabled);
  EXPECT_EQ(TextOf(panel->XPEdit5), "");
}

TEST_F(KeyboardPageTest, AcceptedOrderIsJournalled) {
  Order("CU2701", "35010", "2", 1, 2);  // 卖出, 转让
  ASSERT_EQ(Seen().calls, 1);
  EXPECT_EQ(Seen().code, "cu2701");
  EXPECT_EQ(Seen().exchange, "SHFE");
  EXPECT_DOUBLE_EQ(Seen().price, 35010);
  EXPECT_EQ(Seen().volume, 2);
  EXPECT_EQ(Seen().direction, '1');
  EXPECT_EQ(Seen().offset, '1');
  EXPECT_EQ(Seen().hedge, '1');
  EXPECT_EQ(Seen().priceType, '2');
  EXPECT_TRUE(boxes.empty());
  const std::vector<std::string> want = {"3011 cu2701|1|1|1|35010.000|2|手动", "3012 0|  1024"};
  EXPECT_EQ(host.log, want);
  // ResetToOpen (on by default) takes the offset back to 订立.
  EXPECT_EQ(panel->XPComboBoxF10->ItemIndex, 0);
}

TEST_F(KeyboardPageTest, OffsetItemsGiveTheirFlags) {
  const char want[] = {'0', '3', '1'};
  panel->InvestorSettings.resetToOpen = 0;
  for (int item = 0; item < 3; ++item) {
    Order("cu2701", "35010", "1", 0, item);
    EXPECT_EQ(Seen().offset, want[item]) << item;
    EXPECT_EQ(Seen().direction, '0');
  }
}

TEST_F(KeyboardPageTest, AdapterRefusalShowsItsText) {
  Seen().result = 7;
  Seen().message = "资金不足";
  Order("cu2701", "35010", "1", 0, 0);
  EXPECT_EQ(Seen().calls, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "资金不足");
  EXPECT_EQ(boxes[0].title, "下单出错");
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[1], "3012 1||资金不足");
}

TEST_F(KeyboardPageTest, ItemsAndLettersFromTheKeyTable) {
  OptionShortcuts().Clear();
  SetOptionShortcut(0, '7', 0, "");
  SetOptionShortcut(1, 0, 0, "");  // letter 0: the bare word
  SetOptionShortcut(2, '1', 0, "");
  SetOptionShortcut(3, '3', 0, "");
  SetOptionShortcut(4, '2', 0, "");
  SetOptionShortcut(5, 'a', 4, "");
  SetOptionShortcut(6, 'b', 2, "");
  SetOptionShortcut(7, 'c', 4, "");
  SetOptionShortcut(8, 'd', 2, "");
  panel->InvestorSettings.orderColor = 1;
  panel->RefreshQuickOrderPage();
  EXPECT_EQ(ItemsOf(panel->XPComboBoxF9), (std::vector<std::string>{"7.买入", "卖出"}));
  EXPECT_EQ(ItemsOf(panel->XPComboBoxF10), (std::vector<std::string>{"1.订立", "2.转今", "3.转让"}));
  EXPECT_EQ(TextOf(panel->XPEditF20), "4");
  EXPECT_EQ(TextOf(panel->XPEditF21), "2");
  EXPECT_EQ(CaptionOf(panel->LabelF57), "a");
  EXPECT_EQ(CaptionOf(panel->LabelF58), "b");
  EXPECT_EQ(CaptionOf(panel->LabelF60), "c");
  EXPECT_EQ(CaptionOf(panel->LabelF59), "d");
  EXPECT_EQ(ColorToRGB(panel->PanelF24->Color), RGB(205, 214, 238));
  EXPECT_EQ(ColorToRGB(panel->PanelF29->Color), RGB(205, 214, 238));
  // A double click on a row's "超价点数" clears its two keys.
  panel->LabelF83DblClick(panel->LabelF83);
  int32_t value = -1;
  char letter = 0;
  FindOptionShortcut(7, &letter, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(letter, 'c');
  EXPECT_EQ(TextOf(panel->XPEditF20), "0");
  OptionShortcuts().Clear();
}

TEST_F(KeyboardPageTest, ButtonFillsByOrderColor) {
  struct Case {
    int orderColor;
    bool pressed;
    COLORREF want;
  };
  const Case cases[] = {{1, true, RGB(220, 226, 243)},  {1, false, RGB(236, 239, 249)},
                        {2, true, RGB(211, 209, 210)},  {2, false, RGB(216, 214, 215)},
                        {0, false, kSentinel},          {5, true, kSentinel}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.orderColor * 10 + c.pressed);
    panel->InvestorSettings.orderColor = c.orderColor;
    panel->XPButtonF54->Tag = c.pressed ? 1 : 0;
    Surface s(60, 30, kSentinel);
    RECT caption{4, 4, 56, 26};
    panel->XPButtonF54DrawCaption(panel->XPButtonF54, s.dc(), &caption);
    // Two pixels beyond the caption rectangle, and not three.
    EXPECT_EQ(s.At(2, 2), c.want);
    EXPECT_EQ(s.At(57, 27), c.want);
    EXPECT_EQ(s.At(1, 1), kSentinel);
  }
}

// The direction and offset combos are owner-drawn from their creation: a
// combo shown before the page's first refresh still draws its items.
TEST_F(KeyboardPageTest, CombosDrawTheirItemsBeforeAnyRefresh) {
  for (TXPComboBox *combo : {panel->XPComboBoxF9, panel->XPComboBoxF10}) {
    EXPECT_EQ(combo->Style, csOwnerDrawFixed);
    EXPECT_TRUE(static_cast<bool>(combo->OnDrawItem)) << AnsiString(combo->Name).c_str();
  }
}

TEST_F(KeyboardPageTest, ComboItemFills) {
  panel->RefreshQuickOrderPage();
  panel->XPComboBoxF9->Color = static_cast<TColor>(RGB(205, 214, 238));
  struct Case {
    int index;
    int state;
    COLORREF fill;
  };
  const Case cases[] = {{0, 0, RGB(205, 214, 238)}, {1, 0, RGB(205, 214, 238)}, {0, 1, GetSysColor(COLOR_HIGHLIGHT)}};
  for (const Case &c : cases) {
    Surface s(80, 20, kSentinel);
    panel->DrawQuickOrderItem(panel->XPComboBoxF9, s.dc(), c.index, RECT{0, 0, 80, 20}, c.state != 0);
    EXPECT_EQ(s.At(79, 0), c.fill) << c.index << " " << c.state;
    EXPECT_EQ(s.At(79, 19), c.fill);
    // The text in the word's colour: red for 买入, green for 卖出.
    if (c.state == 0) {
      EXPECT_GT(s.Count(c.index == 0 ? RGB(255, 0, 0) : RGB(0, 128, 0), 0, 0, 80, 20), 0);
    }
  }
}

TEST_F(KeyboardPageTest, ContractEntryExpandsShortcuts) {
  ContractShortcuts().Clear();
  ShortContractName shortcut{};
  std::memcpy(shortcut.Shortcut, "tong", 4);
  std::memcpy(shortcut.Code, "cu2701", 6);
  ContractShortcuts().Add(shortcut);
  struct Case {
    const char *typed;
    const char *shown;
    bool resetsVolume;
  };
  const Case cases[] = {{"TONG", "cu2701", false}, {"cu2701", "cu2701", false}, {"cu27", "cu27", true}, {"", "", true}};
  for (const Case &c : cases) {
    panel->XPEditF19->Text = "9";
    host.orderInstrument = STKPTR(0, 0);
    panel->XPComboBoxF1->Text = c.typed;
    panel->XPComboBoxF1Change(panel->XPComboBoxF1);
    EXPECT_EQ(TextOf(panel->XPComboBoxF1), c.shown) << c.typed;
    EXPECT_EQ(TextOf(panel->XPEditF19), c.resetsVolume ? "1" : "9") << c.typed;
    if (c.resetsVolume) {
      EXPECT_EQ(host.orderInstrument.ToInt(), STKPTR().ToInt()) << c.typed;
    }
  }
  ContractShortcuts().Clear();
}

int g_queries = 0;
int g_queryResult = 0;
int CountingQuery(const char *, const char *, double, char, char, char) {
  ++g_queries;
  return g_queryResult;
}

TEST_F(KeyboardPageTest, VolumeStepperStaysAtOne) {
  struct Case {
    const char *volume;
    int direction;
    const char *want;
  };
  const Case cases[] = {{"1", updDown, "1"}, {"0", updDown, "1"}, {"1", updUp, "2"}, {"7", updDown, "6"}, {"", updUp, "1"}};
  for (const Case &c : cases) {
    panel->XPEditF19->Text = c.volume;
    bool allow = true;
    panel->XPUpDownF14ChangingEx(panel->XPUpDownF13, allow, 0, c.direction);
    EXPECT_FALSE(allow);
    EXPECT_EQ(TextOf(panel->XPEditF19), c.want) << c.volume << " " << c.direction;
  }
}

TEST_F(KeyboardPageTest, OverPriceSteppersSetTheirRowsKeys) {
  OptionShortcuts().Clear();
  for (int key = 5; key <= 8; ++key) SetOptionShortcut(key, static_cast<char>('0' + key), 1, "");
  panel->RefreshQuickOrderPage();  // both edits show 1
  struct Case {
    bool row1;
    int direction;
    int want;
  };
  for (const Case &c : {Case{true, updUp, 2}, Case{false, updDown, 0}}) {
    bool allow = true;
    panel->XPUpDownF14ChangingEx(c.row1 ? panel->XPUpDownF14 : panel->XPUpDownF15, allow, 0, c.direction);
    for (int key : {c.row1 ? 5 : 6, c.row1 ? 7 : 8}) {
      char letter = 0;
      int32_t value = -1;
      FindOptionShortcut(key, &letter, &value);
      EXPECT_EQ(value, c.want) << key;
      EXPECT_EQ(letter, '0' + key);  // letters kept
    }
  }
  EXPECT_EQ(TextOf(panel->XPEditF20), "2");
  EXPECT_EQ(TextOf(panel->XPEditF21), "0");
  OptionShortcuts().Clear();
}

TEST_F(KeyboardPageTest, QueryThrottledPerContract) {
  g_queries = 0;
  g_queryResult = 0;
  TraderDllApi.QueryMaxOrderVolume = CountingQuery;
  panel->SharedSettings.queryIntervalMs = 600000;
  panel->XPPriceEditF7->Text = "35010";
  panel->XPComboBoxF10->ItemIndex = 2;  // 转让: nothing
  panel->XPComboBoxF1->Text = "cu2701";
  panel->XPButtonF54Click(panel->XPButtonF54);
  EXPECT_EQ(g_queries, 0);
  panel->XPComboBoxF10->ItemIndex = 0;
  panel->LabelF66->Caption = "5";
  panel->XPButtonF54Click(panel->XPButtonF54);
  EXPECT_EQ(g_queries, 1);
  EXPECT_EQ(CaptionOf(panel->LabelF66), "");
  EXPECT_TRUE(boxes.empty());
  // Again on the same contract: the interval box, no call.
  panel->XPButtonF54Click(panel->XPButtonF54);
  EXPECT_EQ(g_queries, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "两次查询之间应间隔 600 秒。");
  EXPECT_EQ(boxes[0].title, "提示");
  // Without a sender it is never throttled; a refusal then shows nothing.
  g_queryResult = 3;
  panel->XPButtonF54Click(nullptr);
  EXPECT_EQ(g_queries, 2);
  EXPECT_EQ(boxes.size(), 1u);
  // On another contract text it runs; the refusal with a sender is boxed.
  panel->XPComboBoxF1->Text = "CU2701";
  panel->XPButtonF54Click(panel->XPButtonF54);
  EXPECT_EQ(g_queries, 3);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "查询可开数量失败 (3) ");
}

// The page and the other layouts' "查可开" keep one last query: the page's
// query of a contract throttles the normal layout's for the same contract.
TEST_F(KeyboardPageTest, QueryThrottleSharedWithTheOtherLayouts) {
  g_queries = 0;
  g_queryResult = 0;
  TraderDllApi.QueryMaxOrderVolume = CountingQuery;
  panel->SharedSettings.queryIntervalMs = 600000;
  panel->ApplyOrderSettings(panel->InvestorSettings, 600000);
  panel->XPPriceEditF7->Text = "35010";
  panel->XPComboBoxF10->ItemIndex = 0;
  panel->XPComboBoxF1->Text = "cu2701";
  panel->XPButtonF54Click(panel->XPButtonF54);
  ASSERT_EQ(g_queries, 1);

  host.orderPanelLayout = 1;
  panel->XPButton1026->Enabled = true;
  panel->ComboBox1->Text = "cu2701";
  panel->XPEdit2->Text = "35010";
  panel->XPButton39Click(panel->XPButton39);
  EXPECT_EQ(g_queries, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "为减轻对交易服务器的压力，两次查询之间应间隔 600 秒。  ");
}

class KeyPadTest : public TradePanelTest {
 protected:
  void SetUp() override {
    TradePanelTest::SetUp();
    MakePanel();
  }
  static constexpr COLORREF kFace = RGB(255, 255, 255);

  // The pixels of the key's band (the 12 px before the caption) as the
  // button draws itself in layout 1.
  std::vector<COLORREF> KeyBand(TXPButton *button, bool command) {
    host.orderPanelLayout = 1;
    Surface s(68, 27, kFace);
    RECT r{0, 0, 68, 27};
    if (command) {
      panel->XPButton38DrawCaption(button, s.dc(), &r);
    } else {
      panel->XPButton32DrawCaption(button, s.dc(), &r);
    }
    std::vector<COLORREF> band;
    for (int y = 0; y < 27; ++y)
      for (int x = 0; x < 12; ++x) band.push_back(s.At(x, y));
    return band;
  }
};

// The form gives each pad button its key: the band drawn as made equals the
// band drawn with the key set by hand.
TEST_F(KeyPadTest, EachButtonDrawsTheKeyOfTheForm) {
  struct Case {
    TXPButton *TradePanel::*member;
    int tag;
    const char *hint;
  };
  const Case cases[] = {
      {&TradePanel::XPButton32, 1, nullptr}, {&TradePanel::XPButton2, 2, nullptr},
      {&TradePanel::XPButton35, 3, nullptr}, {&TradePanel::XPButton33, 4, nullptr},
      {&TradePanel::XPButton34, 5, nullptr}, {&TradePanel::XPButton37, 6, nullptr},
      {&TradePanel::XPButton38, 0, "^0"},    {&TradePanel::XPButton39, 0, "^."},
  };
  for (const Case &c : cases) {
    TXPButton *button = panel.get()->*c.member;
    SCOPED_TRACE(AnsiString(button->Name).c_str());
    const bool command = c.hint != nullptr;
    const std::vector<COLORREF> made = KeyBand(button, command);
    EXPECT_NE(std::count(made.begin(), made.end(), kFace), static_cast<long>(made.size())) << "no key drawn";
    if (command) {
      button->Hint = c.hint;
    } else {
      button->Tag = c.tag;
    }
    EXPECT_EQ(made, KeyBand(button, command));
  }
}

TEST_F(KeyPadTest, KeyDigitsAndDisabledGrey) {
  struct Case {
    int layout;
    bool enabled;
    bool digit;
  };
  const Case cases[] = {{1, true, true}, {1, false, true}, {0, true, false}, {2, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout * 10 + c.enabled);
    host.orderPanelLayout = c.layout;
    panel->XPButton32->Enabled = c.enabled;
    Surface s(68, 27, kFace);
    RECT r{0, 0, 68, 27};
    panel->XPButton32DrawCaption(panel->XPButton32, s.dc(), &r);
    const int grey = s.Count(RGB(172, 168, 153), 0, 0, 68, 27);
    const int black = s.Count(RGB(0, 0, 0), 0, 0, 12, 27);
    if (!c.enabled) {
      EXPECT_GT(grey, 0);
      EXPECT_EQ(s.Count(RGB(0, 0, 0), 0, 0, 68, 27), 0);
    } else {
      EXPECT_EQ(grey, 0);
    }
    // The key digit sits 3 px in; without the switch nothing is left of the
    // caption's start 6 px in.
    if (c.digit) {
      EXPECT_EQ(s.FirstInkColumn(kFace), 3);
      if (c.enabled) {
        EXPECT_GT(black, 0);
      }
    } else {
      EXPECT_GE(s.FirstInkColumn(kFace), 6);
    }
  }
  panel->XPButton32->Enabled = true;
}

TEST_F(KeyPadTest, CommandKeyFromTheHint) {
  struct Case {
    int layout;
    bool key;
  };
  for (const Case &c : {Case{1, true}, Case{0, false}}) {
    host.orderPanelLayout = c.layout;
    Surface s(66, 27, kFace);
    RECT r{0, 0, 66, 27};
    panel->XPButton38DrawCaption(panel->XPButton38, s.dc(), &r);
    // The key 3 px in; without it the caption is centred, well away from the edge.
    if (c.key) {
      EXPECT_EQ(s.FirstInkColumn(kFace), 3);
    } else {
      EXPECT_GT(s.FirstInkColumn(kFace), 3);
    }
  }
}

TEST_F(KeyPadTest, CaptionMovesBySixWithoutTheSwitch) {
  std::vector<int> first;
  for (int layout : {1, 0}) {
    host.orderPanelLayout = layout;
    Surface s(68, 27, kFace);
    RECT r{0, 0, 68, 27};
    panel->XPButton32DrawCaption(panel->XPButton32, s.dc(), &r);
    // Skip the digit's column band.
    int column = -1;
    for (int x = 12 - (layout == 0 ? 6 : 0); x < 68 && column < 0; ++x)
      for (int y = 0; y < 27; ++y)
        if (s.At(x, y) != kFace) {
          column = x;
          break;
        }
    first.push_back(column);
  }
  ASSERT_GE(first[1], 0);
  EXPECT_EQ(first[0] - first[1], 6);
}

// The investor name downwards: one band of 14 px a character, a blank in the
// middle of a two-character name, the last band ending above the bottom.
TEST_F(KeyPadTest, InvestorNameDownwards) {
  struct Case {
    std::string name;
    std::vector<bool> rows;  // ink per band
  };
  const Case cases[] = {
      {"\xD5\xC5", {true}},
      {"\xD5\xC5\xC8\xFD", {true, false, true}},
      {"\xD5\xC5\xC8\xFD\xB7\xE1", {true, true, true}},
  };
  for (bool left : {false, true}) {
    panel->InvestorSettings.left = left ? 1 : 0;
    const int c = left ? 36 : 18;
    for (const Case &k : cases) {
      SCOPED_TRACE(std::to_string(k.rows.size()) + (left ? " side by side" : " stacked"));
      panel->Label14->Caption = k.name.c_str();
      Surface s(24, 200, kSentinel);
      RECT r{0, 0, 24, 200};
      panel->PanelCmdBtnDraw(panel->PanelCmdBtn, s.dc(), &r);
      EXPECT_EQ(s.At(23, 0), kFace);  // filled white
      const int n = static_cast<int>(k.rows.size()) * 2;
      for (size_t i = 0; i < k.rows.size(); ++i) {
        const int top = 200 - (n / 2 - static_cast<int>(i)) * 14 - c;
        EXPECT_EQ(s.Ink(kFace, 0, top, 24, top + 14) > 0, k.rows[i]) << i;
      }
      // Nothing above the first band, nothing below the last.
      const int top = 200 - (n / 2) * 14 - c;
      EXPECT_EQ(s.Ink(kFace, 0, 0, 24, top), 0);
      EXPECT_EQ(s.Ink(kFace, 0, 200 - c, 24, 200), 0);
    }
  }
}

TEST_F(KeyPadTest, ListPanelsPaintWhite) {
  for (auto draw : {&TradePanel::OwnerDrawPanel2Draw, &TradePanel::OwnerDrawPanel3Draw}) {
    Surface s(30, 20, kSentinel);
    RECT r{0, 0, 30, 20};
    (panel.get()->*draw)(nullptr, s.dc(), &r);
    EXPECT_EQ(s.Count(kFace, 0, 0, 30, 20), 600);
  }
}

}  // namespace
}  // namespace tradepaneltest
