// The trading panel's layout as pure functions: from the trading login
// state, the layout settings and the sizes to the visibility and the
// rectangle of every component the layout moves. The form applies the
// result; nothing here touches a window.
#pragma once

#include <array>
#include <cstdint>

namespace panel_layout {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect &) const = default;
};

enum class Vis : uint8_t { Keep, Hide, Show };
enum class Geometry : uint8_t {
  None,    // not moved
  Bounds,  // moved and sized to rect
  Origin,  // moved to rect.left, rect.top; size kept
};
enum class Align : uint8_t { Keep, None, Left, Bottom, Client };

// What the layout does to one component. A placement (Bounds or Origin)
// always shows the component too, without activating it.
struct Place {
  Vis vis = Vis::Keep;
  Geometry geometry = Geometry::None;
  Rect rect;
  int height = -1;  // >= 0: the height is set first (the command strip)
  Align align = Align::Keep;
  bool operator==(const Place &) const = default;
  bool Shown() const { return vis == Vis::Show; }
  bool Hidden() const { return vis == Vis::Hide; }
};

// The components of Panel7 the layout touches.
enum Part : int {
  kLoginPage,      // Panel11
  kMessagePage,    // Panel13
  kCheckPage,      // Panel21
  kSimpleOrder,    // Panel1012
  kNormalOrder,    // Panel12
  kKeyboardStrip,  // PanelF22
  kCollapse,       // XPButton48
  kListArea,       // Panel4
  kTree,           // XPTreeView1
  kTabBar,         // XPTabControl1
  kCmdStrip,       // PanelCmdBtn
  kQueryTabs,      // XPTabControl2
  kBankTabs,       // XPTabControl3
  kBankTabsTsys,   // XPTabControl6
  kConditionTabs,  // XPTabControl4 (also a list of the list area)
  kMemoTabs,       // XPTabControl5
  kHelpPage,       // Panel25
  kPositions,      // OwnerDrawPanel3
  kOrders,         // OwnerDrawPanel2
  kTrades,         // Panel14
  kSplitter3,      // Splitter3
  kPartCount
};

// The list numbers of the F1 arrangement (LayOut1, LayOut2).
enum ListNumber : int { kListPositions = 0, kListOrders = 1, kListTrades = 2, kListConditions = 3 };
// The component of a list number; kPartCount for a number outside 0-3.
Part ListPart(int list);

// The F1 arrangement and split (investor Consign.ini, section UI).
struct ListArrangement {
  int left = 0;     // Left: 0 stacked, else side by side
  int layOut1 = 0;  // the first list
  int layOut2 = 1;  // the second list
  int heightPpm = 500000;
  int widthPpm = 500000;
};

// The minimum size of the F1 splitter (Splitter3) while it is shown.
inline constexpr int kListSplitterMinSize = 64;

// Which orders filter button a page opens on.
enum class OrdersFilter : uint8_t { Keep, All, Cancellable };

struct LayoutInput {
  int state = 0;          // the Tag of the login page
  bool floating = false;  // Panel7 not aligned to the bottom
  int width = 0, height = 0;  // Panel7
  int treeWidth = 0;      // XPTreeView1
  int tabBarHeight = 0;   // XPTabControl1
  int cmdWidth = 0;       // PanelCmdBtn (C)
  int collapseWidth = 0;  // XPButton48 (B)
  int stripHeight = 0;    // PanelF22
  int splitterMin = 218;  // Splitter2's minimum size
  int orderLayout = 0;    // 0 simple, 1 normal, 2 keyboard page, 3 arbitrage
  bool collapsed = false; // XPButton48 Tag 1
  int orderTag = 10;      // XPListView1 Tag
  bool tsys1 = false;     // the trade system's short name is "TSYS1"
  ListArrangement lists;
};

// The metrics every placement derives from.
struct Metrics {
  int f = 0;      // 0 docked, 1 floating
  int L = 0;      // left inset
  int T = 0;      // top
  int S = 0;      // side
  int H = 0;      // content height
  int OW = 0;     // order-entry panel width, 0..287
  int OH = 0;     // order-entry panel height
  int OWk = 0;    // OW, or 0 while collapsed
};
Metrics ComputeMetrics(const LayoutInput &in);

// Where the keyboard focus goes after the layout.
enum class Focus : uint8_t { None, MessageAccept, CheckAccept };

struct Panel7Layout {
  std::array<Place, kPartCount> parts{};
  const char *collapseHint = nullptr;  // "显示" or "隐藏"
  int pageIndex = -1;                  // the tree node and tab to select; -1 none
  OrdersFilter filter = OrdersFilter::Keep;
  Focus focus = Focus::None;
  bool listAreaArranged = false;       // Panel4Resize ran for the list area
  bool refreshConditionTab = false;    // page F1: the condition-order tab refreshed
  bool postRebuildSubscription = true; // message 2626 to the main window
  const Place &operator[](Part p) const { return parts[p]; }
  Place &operator[](Part p) { return parts[p]; }
};

// The page index of a state (tree node and tab); -1 for a state without a
// page.
int PageIndexOfState(int state);
// The orders filter a page opens on from the orders list's tag: page F1 the
// tens digit, pages F2 and F3 the units digit; 1 means "可撤".
OrdersFilter FilterOfPage(int state, int orderTag);

// Panel7Resize: every component of the panel for the state and the size,
// with the list area arranged by ArrangeListArea when it is placed.
Panel7Layout LayoutPanel7(const LayoutInput &in);

// Panel4Resize (and SetPositionLeftOrNot for page F1): the lists of the
// list area of width wa and height ha. Only kPositions, kOrders, kTrades,
// kConditionTabs and kSplitter3 are set. False for a state that arranges
// nothing.
bool ArrangeListArea(int state, int wa, int ha, const ListArrangement &lists, Panel7Layout &out);

// Splitter3Moved: the split stored after the user dragged the F1 splitter,
// from the positions list's width or height in the list area. The other
// share is returned unchanged; an empty area changes nothing.
struct Split {
  int heightPpm = 500000;
  int widthPpm = 500000;
};
Split SplitAfterDrag(const ListArrangement &lists, int positionsWidth, int positionsHeight, int wa, int ha);

}  // namespace panel_layout
