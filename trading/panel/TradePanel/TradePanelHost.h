// What the trading panel needs of the main window. The main window
// implements it; the panel reaches the views, the quote table and the
// main window's own controls only through it.
#pragma once

#include <cstdint>
#include <string>

#include "market/store/STKPTR.h"
#include "platform/kernel/WinDef.h"

class TForm;
class TOwnerDrawPanel;
class TPanel;
class TSplitter;

// The trading state the main window's timers, key router and quote fan-out
// read as well: one variable each, kept by the main window.
struct TradePanelMainState {
  int32_t &orderPanelLayout;  // 0 simple, 1 normal (key pad), 2 keyboard page, 3 arbitrage
  bool &tradeLocked;          // the panel is locked
  int32_t &panelHeightPpm;    // the split of the lists, millionths
  int32_t &panelWidthPpm;
  int32_t &autoLockSystem;    // minutes without input before the idle lock; 0 never
  int32_t &focusInputOrder;   // seconds before the key pad takes the focus back
  bool &floatUIAutoHide;      // the floating panel hides when the main window is clicked
  STKPTR &orderInstrument;    // the order panel's instrument
};

class TradePanelHost {
 public:
  virtual ~TradePanelHost() = default;

  // ---- The main window and what it owns of the trading area ----------------
  // The main window's form and its window (messages 2565, 2626 go there).
  virtual TForm *HostForm() = 0;
  virtual HWND HostWindow() = 0;
  // The trading area (Panel7), the splitter above it (Splitter2: the link
  // state in its Tag, the banner painted on it) and the quick-deal strip
  // (PanelQuickDeal) at the main window's right edge.
  virtual TOwnerDrawPanel *TradeArea() = 0;
  virtual TSplitter *TradeAreaSplitter() = 0;
  virtual TPanel *QuickDealStrip() = 0;
  virtual TradePanelMainState MainState() = 0;
  // Binds the trade event logger library and then the selected seat's
  // trading adapter; false when either fails.
  virtual bool BindTradingLibraries() = 0;

  // ---- The views of the current page ------------------------------------------
  // The view kind of the page's active pane, 0 without one, and its
  // instrument (unset without one).
  virtual uint16_t ActivePaneKind() = 0;
  virtual STKPTR ActivePaneInstrument() = 0;
  // A view event to every ready pane of the page.
  virtual void NotifyPanes(int32_t code, STKPTR instrument, int32_t param, int32_t data) = 0;
  // The active pane (a quote table or a chart) shows the instrument.
  virtual void GotoInstrument(STKPTR instrument) = 0;
  // Rebuilds the real-time subscription (diff: only a changed set).
  virtual void RebuildSubscription(bool diff) = 0;

  // ---- Modal dialogs ------------------------------------------------------------
  // The two flags a modal trading dialog raises: the key router pauses and
  // the views know a modal dialog is open.
  virtual void SetModalDialogFlags(bool open) = 0;
  virtual bool ModalDialogFlagsSet() = 0;

  // ---- Main-window services ---------------------------------------------------
  // The application title (the floating panel's title bar; reset at logout).
  virtual std::string AppTitle() = 0;
  virtual void SetAppTitle(const std::string &title) = 0;
  // Opens a web address through the main window's safe opener; above 32
  // when it was opened.
  virtual intptr_t OpenWebAddress(const char *address) = 0;
  // The 交易 menu item's check mark and the focus back on the page.
  virtual void CheckTradePanelMenu(bool checked) = 0;
  virtual void FocusCurrentPage() = 0;
  // One record of the trade event log; nothing while no log is open.
  virtual void TradeLog(int code, const std::string &text) = 0;
};
