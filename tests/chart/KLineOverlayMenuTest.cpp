// The overlay quick menu of the 商品叠加 link: the index-futures layout with
// more candidates than the old fixed list held, the overlay layout, and
// the commands chosen with the mouse in the real menu loop.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketLookup.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/Timer.h"
#include "platform/user/User32.h"
#include "platform/user/Window.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace klineoverlaymenutest {

using storetest::MakeMarket;
using storetest::MakeName;
using techfmtest::TechFormTest;

// One item of the menu as shown.
struct Item {
  std::string text;  // "-" for a separator
  // A separator is recorded with id 0.
  UINT id;
  bool checked;
  bool grayed;
  // Defaulted equality lets a whole menu, as read, be compared with an expected list.
  bool operator==(const Item &) const = default;
};

// While it lives, every menu loop of the thread is read when it first waits
// for input, then the item at `choose` is clicked (-1: the menu is
// dismissed).
class MenuDriver {
 public:
  // The driver registers itself in the static slot that the hook reads; the ten-second timer calls
  // EndMenu, so a menu that is never answered cannot stall the test.
  MenuDriver() {
    Current() = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    guard_ = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  }
  ~MenuDriver() {
    KillTimer(nullptr, guard_);
    UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  MenuDriver(const MenuDriver &) = delete;
  MenuDriver &operator=(const MenuDriver &) = delete;

  int choose = -1;
  std::vector<Item> items;
  RECT shownAt{0, 0, 0, 0};
  HWND owner = nullptr;

 private:
  // The hook procedure has no context pointer, so the live driver is found through this
  // function-level static.
  static MenuDriver *&Current() {
    static MenuDriver *current = nullptr;
    return current;
  }
  // WM_INITMENUPOPUP supplies the menu handle, and the first WM_ENTERIDLE with MSGF_MENU, whose
  // lParam is the menu window, marks the loop as waiting for input; done_ limits reading and
  // acting to once per driver.
  static LRESULT Hook(int code, WPARAM w, LPARAM l) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    MenuDriver *self = Current();
    if (code == HC_ACTION && self != nullptr) {
      if (cwp->message == WM_INITMENUPOPUP) self->menu_ = reinterpret_cast<HMENU>(cwp->wParam);
      if (cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU && !self->done_) {
        self->done_ = true;
        self->Read(reinterpret_cast<HWND>(cwp->lParam));
        self->Act();
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  void Read(HWND menuWindow) {
    // shownAt receives the menu window's rectangle in screen coordinates.
    GetWindowRect(menuWindow, &shownAt);
    for (int i = 0; i < GetMenuItemCount(menu_); ++i) {
      const UINT state = GetMenuState(menu_, static_cast<UINT>(i), MF_BYPOSITION);
      char text[64] = {};
      // Item text longer than 63 characters is cut off by the 64-byte buffer.
      GetMenuStringA(menu_, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const bool separator = (state & MF_SEPARATOR) != 0;
      items.push_back({separator ? "-" : text, separator ? 0 : GetMenuItemID(menu_, i), (state & MF_CHECKED) != 0,
                       (state & MF_GRAYED) != 0});
    }
  }
  // A negative choice closes the menu; any other choice is clicked at its item's centre, after the
  // centre is converted from screen coordinates to the owner's client coordinates.
  void Act() {
    if (choose < 0) {
      EndMenu();
      return;
    }
    RECT r{};
    GetMenuItemRect(nullptr, menu_, static_cast<UINT>(choose), &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(owner, &p);
    SimulateMouseMove(owner, p.x, p.y);
    SimulateMouseButton(owner, WM_LBUTTONDOWN, p.x, p.y);
    SimulateMouseButton(owner, WM_LBUTTONUP, p.x, p.y);
  }

  HHOOK hook_ = nullptr;
  UINT_PTR guard_ = 0;
  HMENU menu_ = nullptr;
  bool done_ = false;
};

class KLineOverlayMenuTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    // Simulated input is reset both here and in TearDown, so no button or position is carried
    // between tests.
    ResetSimulatedInput();
    // Market 0 gains the 000300 index; two index-futures markets with more
    // kind-0 contracts than the old list of 20 could hold, and an option
    // kind that is not listed.
    std::vector<StkNameRecord> shares = storetest::StandardNames(0);
    // HS300 is added to market 0 as the 000300 index, and two index-futures markets follow, each
    // with a futures kind 0 and an options kind 110.
    shares.push_back(MakeName(0, "000300", "HS300"));
    WriteTable(0, "nametbl", storetest::Bytes(shares));
    markets.push_back(MakeMarket(21004, 1, "IDXA", 16, 915, 1515,
                                 {{0, "Fut", storetest::kFuturesHours}, {110, "Opt", storetest::kFuturesHours}}));
    markets.push_back(MakeMarket(2300, 1, "IDXB", 16, 915, 1515,
                                 {{0, "Fut", storetest::kFuturesHours}, {110, "Opt", storetest::kFuturesHours}}));
    std::vector<StkNameRecord> a;
    // The first new market lists 12 contracts (ia0 to ia11), and the second market lists 10, for
    // 23 candidates including the index.
    for (int i = 0; i < 12; ++i) a.push_back(MakeName(0, ("IA" + std::to_string(i)).c_str(), ("ia" + std::to_string(i)).c_str()));
    // Inserted at position 3, this record is the one the option check opens as H(a, 3).
    a.insert(a.begin() + 3, MakeName(1, "IAOPT", "ia opt"));
    std::vector<StkNameRecord> b;
    for (int i = 0; i < 10; ++i) b.push_back(MakeName(0, ("IB" + std::to_string(i)).c_str(), ("ib" + std::to_string(i)).c_str()));
    WriteTable(4, "nametbl", storetest::Bytes(a));
    WriteTable(5, "nametbl", storetest::Bytes(b));
    ASSERT_TRUE(Load());
  }
  void TearDown() override {
    ResetSimulatedInput();
    TechFormTest::TearDown();
  }

  TTechForm *Shown(STKPTR instrument) {
    TTechForm *chart = Make(Record(1), instrument);
    // The chart is shown and painted once before any menu is opened.
    chart->AfterShow();
    chart->PaintTechChart();
    return chart;
  }

  // The menu opened, read and, with choose >= 0, its item at that position
  // clicked.
  std::vector<Item> Run(TTechForm *chart, int choose, RECT *shownAt = nullptr) {
    // ShowOverlayMenu runs the menu loop to its end before returning, so the driver's items and
    // shownAt are complete when read.
    MenuDriver driver;
    driver.owner = chart->Handle;
    driver.choose = choose;
    chart->ShowOverlayMenu();
    if (shownAt != nullptr) *shownAt = driver.shownAt;
    return driver.items;
  }

  static std::vector<Item> IndexFuturesItems(const std::vector<std::string> &checked = {}) {
    std::vector<std::string> names = {"HS300"};
    for (int i = 0; i < 12; ++i) names.push_back("ia" + std::to_string(i));
    for (int i = 0; i < 10; ++i) names.push_back("ib" + std::to_string(i));
    std::vector<Item> items;
    for (const std::string &n : names) {
      const bool tick = std::find(checked.begin(), checked.end(), n) != checked.end();
      // Ids follow the list position from 1: HS300 is 1, ia0 to ia11 are 2 to 13, and ib0 to ib9
      // are 14 to 23.
      items.push_back({n, static_cast<UINT>(items.size() + 1), tick, false});
    }
    items.push_back({"-", 0, false, false});
    items.push_back({"选择商品 (&S)", 25, false, false});
    // The cancel entry is grayed only when no candidate is ticked.
    items.push_back({"取消叠加 (&C)", 26, false, checked.empty()});
    return items;
  }

  int Rebuilds() const {
    return static_cast<int>(std::count(host->messages.begin(), host->messages.end(), kMsgRebuildSubscription));
  }
};

TEST_F(KLineOverlayMenuTest, IndexFuturesAndTheIndexItselfListTheIndexAndBothMarketsKindZero) {
  const uint8_t a = FindMarketIndex(21004);
  const uint8_t b = FindMarketIndex(2300);
  // 255 is what FindMarketIndex returns when the market is absent.
  ASSERT_NE(a, 255);
  ASSERT_NE(b, 255);
  const StkNameRecord *index = FindInstrumentByCode("000300", 0);
  ASSERT_NE(index, nullptr);
  for (STKPTR instrument : {H(b, 4), H(a, 0), STKPTR(index)}) {
    SCOPED_TRACE(instrument.ToInt());
    TTechForm *chart = Shown(instrument);
    RECT shownAt{};
    EXPECT_EQ(Run(chart, -1, &shownAt), IndexFuturesItems());
    POINT corner{chart->OverlayLinkRect.left, chart->OverlayLinkRect.bottom};
    ClientToScreen(chart->Handle, &corner);
    // The menu opens with its top-left corner at the link's bottom-left corner, in screen
    // coordinates.
    EXPECT_EQ(shownAt.left, corner.x);
    EXPECT_EQ(shownAt.top, corner.y);
    EXPECT_EQ(chart->Overlays, nullptr);
  }
  // An option of the same market is not an index future: its overlays only.
  TTechForm *option = Shown(H(a, 3));
  // The option excluded from the candidates gets just the two commands, with ids 2 and 3, and the
  // cancel entry grayed because there are no overlays.
  EXPECT_EQ(Run(option, -1), (std::vector<Item>{{"选择商品 (&S)", 2, false, false}, {"取消叠加 (&C)", 3, false, true}}));
}

TEST_F(KLineOverlayMenuTest, ACandidateBeyondTheTwentiethIsAddedAndTickedAndChosenAgainRemoved) {
  const uint8_t b = FindMarketIndex(2300);
  TTechForm *chart = Shown(H(b, 0));
  // Position 22: the last contract of market 2300, candidate 23.
  Run(chart, 22);
  ASSERT_NE(chart->Overlays, nullptr);
  EXPECT_EQ(chart->Overlays->Stock, H(b, 9));
  EXPECT_EQ(chart->Overlays->Next, nullptr);
  // The list is read before the click, so ib9 shows ticked, and choosing position 0 adds HS300
  // after it.
  EXPECT_EQ(Run(chart, 0), IndexFuturesItems({"ib9"}));
  ASSERT_NE(chart->Overlays, nullptr);
  EXPECT_EQ(CountOverlays(chart->Overlays), 2);
  EXPECT_EQ(chart->Overlays->Next->Stock, STKPTR(FindInstrumentByCode("000300", 0)));
  viewtest::PumpMessages();
  // Messages from the earlier changes are cleared, so only the removal's subscription rebuild is
  // counted.
  host->messages.clear();
  // Choosing the ticked ib9 again removes it, leaving HS300 and a single rebuild.
  Run(chart, 22);
  viewtest::PumpMessages();
  ASSERT_EQ(CountOverlays(chart->Overlays), 1);
  EXPECT_EQ(chart->Overlays->Stock, STKPTR(FindInstrumentByCode("000300", 0)));
  EXPECT_EQ(Rebuilds(), 1);
}

TEST_F(KLineOverlayMenuTest, OtherChartsListTheirOverlaysTickedAndChoosingOneRemovesItKeepingTheFirstBar) {
  TTechForm *chart = Shown(H(1, 1));
  chart->AddOverlay(H(1, 0), true, true);
  chart->AddOverlay(H(0, 1), true, true);
  // On a chart that is not an index future, the overlays themselves are listed, ticked, with ids
  // by position; the commands take ids 4 and 5, after the separator.
  const std::vector<Item> expected = {{"ab", 1, true, false},
                                      {"Bank", 2, true, false},
                                      {"-", 0, false, false},
                                      {"选择商品 (&S)", 4, false, false},
                                      {"取消叠加 (&C)", 5, false, false}};
  EXPECT_EQ(Run(chart, -1), expected);
  viewtest::PumpMessages();
  host->messages.clear();
  Run(chart, 0);
  viewtest::PumpMessages();
  ASSERT_EQ(CountOverlays(chart->Overlays), 1);
  EXPECT_EQ(chart->Overlays->Stock, H(0, 1));
  EXPECT_EQ(Rebuilds(), 1);
  EXPECT_EQ(chart->PaneIndex[0]->selected, 0);
  // 取消叠加 takes the rest.
  host->messages.clear();
  // Position 3 is the cancel entry, which removes the remaining overlay.
  Run(chart, 3);
  viewtest::PumpMessages();
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(Rebuilds(), 1);
}

TEST_F(KLineOverlayMenuTest, ADismissedMenuChangesNothing) {
  TTechForm *chart = Shown(H(1, 1));
  chart->AddOverlay(H(1, 0), true, true);
  chart->CursorIndex = kCursorHand;
  Run(chart, -1);
  EXPECT_EQ(CountOverlays(chart->Overlays), 1);
  // Even a dismissed menu resets the cursor from the hand shape to the arrow.
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
}

}  // namespace klineoverlaymenutest
