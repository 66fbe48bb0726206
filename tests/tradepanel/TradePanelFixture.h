// The trading panel made headless on a stand-in of the main window: a form
// with the trading area, the splitter and the quick-deal strip, recording
// what the panel asks of it, in a throw-away program tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "core/env/UserFolder.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ProgramTree.h"
#include "trading/panel/TradePanel/LinkPanel.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelHost.h"
#include "trading/records/TradeVocabulary.h"

namespace tradepaneltest {

// The main window as the panel sees it.
class MainWindowStandIn : public TradePanelHost {
 public:
  // The form is 1024 by 768. Panel7 is bottom-aligned and 218 high, Splitter2 sits above it with
  // MinSize equal to that 218, and PanelQuickDeal is right-aligned and hidden. The names matter
  // because CreateTest checks parents by Name. Every component is created with the form as owner,
  // so only form_ needs deleting.
  MainWindowStandIn() : form_(new TForm(nullptr)) {
    form_->SetBounds(0, 0, 1024, 768);
    area_ = new TOwnerDrawPanel(form_.get());
    area_->Name = "Panel7";
    area_->Parent = form_.get();
    area_->Align = alBottom;
    area_->Height = 218;
    splitter_ = new TSplitter(form_.get());
    splitter_->Name = "Splitter2";
    splitter_->Parent = form_.get();
    splitter_->Align = alBottom;
    splitter_->MinSize = 218;
    strip_ = new TPanel(form_.get());
    strip_->Name = "PanelQuickDeal";
    strip_->Parent = form_.get();
    strip_->Align = alRight;
    strip_->Visible = false;
  }

  TForm *HostForm() override { return form_.get(); }
  HWND HostWindow() override { return form_->Handle; }
  TOwnerDrawPanel *TradeArea() override { return area_; }
  TSplitter *TradeAreaSplitter() override { return splitter_; }
  TPanel *QuickDealStrip() override { return strip_; }
  // The result is built from the public fields below on each call, so a test sets those fields
  // directly before acting.
  TradePanelMainState MainState() override {
    return {orderPanelLayout, tradeLocked,     panelHeightPpm,  panelWidthPpm,
            autoLockSystem,   focusInputOrder, floatUIAutoHide, orderInstrument};
  }
  // Each bind attempt is recorded as "bind". Returning bindResult lets a test make binding fail.
  bool BindTradingLibraries() override {
    calls.push_back("bind");
    return bindResult;
  }
  uint16_t ActivePaneKind() override { return activeKind; }
  STKPTR ActivePaneInstrument() override { return activeInstrument; }
  // Code, param and data are recorded; the instrument is not.
  void NotifyPanes(int32_t code, STKPTR, int32_t param, int32_t data) override {
    calls.push_back("notify " + std::to_string(code) + " " + std::to_string(param) + " " + std::to_string(data));
  }
  void GotoInstrument(STKPTR instrument) override {
    calls.push_back("goto " + std::to_string(instrument.market) + " " + std::to_string(instrument.index));
  }
  void RebuildSubscription(bool diff) override { calls.push_back(diff ? "subscribe diff" : "subscribe all"); }
  void SetModalDialogFlags(bool open) override { modal = open; }
  bool ModalDialogFlagsSet() override { return modal; }
  std::string AppTitle() override { return title; }
  void SetAppTitle(const std::string &text) override { title = text; }
  intptr_t OpenWebAddress(const char *address) override {
    // A null address is recorded as an empty string. The call returns openResult, which is 42
    // unless a test changes it.
    opened.push_back(address != nullptr ? address : "");
    return openResult;
  }
  void CheckTradePanelMenu(bool checked) override { menuChecked = checked; }
  void FocusCurrentPage() override { calls.push_back("focus page"); }
  void TradeLog(int code, const std::string &text) override { log.push_back(std::to_string(code) + " " + text); }

  // The main window's state the panel shares.
  int32_t orderPanelLayout = 0;
  bool tradeLocked = false;
  int32_t panelHeightPpm = 500000;
  int32_t panelWidthPpm = 500000;
  int32_t autoLockSystem = 0;
  int32_t focusInputOrder = 3;
  bool floatUIAutoHide = false;
  STKPTR orderInstrument{};
  // The active pane.
  uint16_t activeKind = 0;
  STKPTR activeInstrument{};
  // What the panel did.
  std::vector<std::string> calls;
  std::vector<std::string> opened;
  std::vector<std::string> log;
  intptr_t openResult = 42;
  bool bindResult = true;
  bool modal = false;
  bool menuChecked = false;
  std::string title = "app";

 private:
  std::unique_ptr<TForm> form_;
  TOwnerDrawPanel *area_ = nullptr;
  TSplitter *splitter_ = nullptr;
  TPanel *strip_ = nullptr;
};

// One captured message box call: its text, its title and its type flags.
struct Box {
  std::string text;
  std::string title;
  UINT type;
};

class TradePanelTest : public ::testing::Test {
 protected:
  // The message box sink is swapped for a recorder that answers with boxAnswer, and the previous
  // sink is kept for TearDown. Both switches are cleared here and again in TearDown, so a test
  // that changes them cannot affect the next one.
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      // A null text or title is recorded as an empty string.
      boxes.push_back({text != nullptr ? text : "", title != nullptr ? title : "", type});
      return boxAnswer;
    });
    CloseYesterdaySwitch = false;
    OffsetWordingSwitch = false;
  }
  void TearDown() override {
    // The panel goes first, while the recording sink and the user folder are still set, so
    // anything it does while being destroyed still meets them.
    panel.reset();
    SetMessageBoxSink(previousSink_);
    CloseYesterdaySwitch = false;
    OffsetWordingSwitch = false;
    SetUserFolder(nullptr);
  }

  // panel stays null until a test calls this, and every test here calls it explicitly.
  void MakePanel() { panel = std::make_unique<TradePanel>(host); }

  // The texts of a list box or a combo's items.
  template <class List>
  static std::vector<std::string> ItemsOf(const List *list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items->Count; ++i) out.push_back(AnsiString(list->Items->Strings[i]).c_str());
    return out;
  }
  static std::string TextOf(const TControl *control) { return AnsiString(control->Text).c_str(); }
  static std::string CaptionOf(const TControl *control) { return AnsiString(control->Caption).c_str(); }

  // Members are destroyed in reverse order, so tree, declared first, outlives host and panel.
  // panel, declared after host, goes before the host it was made with.
  ProgramTree tree;
  MainWindowStandIn host;
  std::unique_ptr<TradePanel> panel;
  std::vector<Box> boxes;
  // IDYES is the answer to every recorded box unless a test changes it.
  int boxAnswer = IDYES;

 private:
  MessageBoxSink previousSink_;
};

}  // namespace tradepaneltest
