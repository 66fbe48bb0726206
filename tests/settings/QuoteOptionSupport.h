// The display settings dialog over the standard test markets, a formula
// store with a few indicators of each place, a window that records the
// 2128 notices posted to it, and the user's and shared settings files of
// the program tree.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexGroup.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "quotetable/Reptform/Reptform.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFonts.h"

namespace quoteoptiontest {

// A window that keeps the lParam of every 2128 posted to it.
class NoticeWindow {
 public:
  NoticeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "QuoteOptionNotices";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "QuoteOptionNotices", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NoticeWindow() { DestroyWindow(window_); }
  NoticeWindow(const NoticeWindow &) = delete;
  NoticeWindow &operator=(const NoticeWindow &) = delete;

  HWND Handle() const { return window_; }
  std::vector<LPARAM> Take() {
    MSG msg;
    while (PeekMessageA(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::vector<LPARAM> taken;
    taken.swap(notices_);
    return taken;
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<NoticeWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == 2128) self->notices_.push_back(lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND window_ = nullptr;
  std::vector<LPARAM> notices_;
};

// A picker that confirms a fixed instrument.
class FixedPicker : public StockPickerDialog {
 public:
  explicit FixedPicker(STKPTR chosen) : chosen_(chosen) {}
  void SelectInstrument(STKPTR) override {}
  int ShowModal() override { return 1; }
  STKPTR Picked() const override { return chosen_; }

 private:
  STKPTR chosen_;
};

class QuoteOptionTest : public storetest::StoreTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    ASSERT_TRUE(Load());
    CreateViewFonts();
    savedRows_ = SelectedRowParam;
    savedZoom_ = BSZoom2;
    savedRowZoom_ = SelectedRowZoom;
    AddIndicators();
  }
  void TearDown() override {
    dialog.reset();
    SetStockPickerMaker({});
    GetZkIndexManager().Clear();
    SelectedRowParam = savedRows_;
    BSZoom2 = savedZoom_;
    SelectedRowZoom = savedRowZoom_;
    storetest::StoreTest::TearDown();
  }

  // The indicators of the fixture store: K main chart, MA and BOLL
  // overlays, VOL, MACD and a 15-byte name on sub charts.
  static void AddIndicators() {
    auto *group = new CZkIndexGroup;
    group->SetName("g");
    const struct {
      const char *name;
      uint32_t place;
    } rows[] = {{"K", 2}, {"MA", 1}, {"BOLL", 1}, {"VOL", 0}, {"MACD", 0}, {"ABCDEFGHIJKLMNO", 0}};
    for (const auto &row : rows) {
      auto *index = new CZkIndex;
      std::memcpy(index->name, row.name, std::strlen(row.name));
      index->flags = row.place;
      group->AddIndex(index);
    }
    GetZkIndexManager().AddGroup(group);
  }

  // Opens the dialog as an opener does, without showing it.
  TQuoteOptionDlg &Open(int page, bool pageList, int viewKind, STKPTR instrument = STKPTR()) {
    dialog.reset();
    QuoteOptionHost host;
    host.mainWindow = notices.Handle();
    host.applyReportColors = [this] { ++reportColours; };
    host.repaintChartPanels = [this] { ++chartRepaints; };
    host.startColorTool = [this] { ++colourTools; };
    dialog = std::make_unique<TQuoteOptionDlg>(nullptr, std::move(host));
    dialog->Instrument = instrument;
    dialog->SelectPage(page);
    dialog->ShowPageList(pageList, viewKind);
    dialog->LoadPages(false);
    return *dialog;
  }
  TQuoteOptionDlg &OpenFromMenu() { return Open(0, true, 0); }

  // 确定; true when the dialog would close with OK.
  bool PressOk() {
    dialog->XPButton1Click(dialog->XPButton1);
    return dialog->ModalResult == mrOk;
  }

  static ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }
  static int UiInt(const char *key, int def = -999) { return Cfg().GetInt(6, "UI", key, def); }
  static std::string UiText(const char *key) { return Cfg().GetString(6, "UI", key, "<none>"); }
  // The shared (..\cfg\) and the user's defui.ini texts.
  void WriteSharedUi(const std::string &lines) const { tree.Write("Zenk/cfg/defui.ini", "[UI]\r\n" + lines); }
  std::string UserUi() const { return tree.Exists("ZenkUser/defui.ini") ? tree.Read("ZenkUser/defui.ini") : ""; }
  // The edit of an instrument of market 0 (SH): 0 the index, 1 a share.
  static STKPTR Sh(uint16_t index) { return STKPTR(0, index); }

  NoticeWindow notices;
  std::unique_ptr<TQuoteOptionDlg> dialog;
  int reportColours = 0;
  int chartRepaints = 0;
  int colourTools = 0;

 private:
  int32_t savedRows_ = 0;
  int32_t savedZoom_ = 0;
  float savedRowZoom_ = 1.0f;
};

}  // namespace quoteoptiontest
