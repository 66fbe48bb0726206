// 确定, 恢复为初始值 and 颜色和字体 of the display settings dialog. 确定 runs
// its steps in order; a failed indicator check shows its message, keeps the
// dialog open and stops there, leaving what earlier steps stored.
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "views/records/ViewAttr15.h"

namespace {

// Sent as lParam of kMsgColorTool to the main window, one per stored chart parameter.
constexpr LPARAM kKLineModeChanged = 2;
constexpr LPARAM kZoomChanged = 3;
constexpr LPARAM kAntiAliasChanged = 4;
constexpr LPARAM kTickZoomChanged = 5;
// The index's place is held in the low two bits of its flags.
constexpr uint32_t kPlaceBits = 0x3;

// The control's own Visible flag is used; groups hidden for one view keep their stored values.
bool Shown(TControl *control) { return control->Visible; }

// An unselected combo (-1) stores the given default.
int ComboOr(TXPComboBox *combo, int none) {
  const int item = combo->ItemIndex;
  return item >= 0 ? item : none;
}

}  // namespace

int TQuoteOptionDlg::IndexPlace(const char *name) const {
  // The host lookup wins. Otherwise the index manager is asked, and an unknown name gives -1.
  if (FHost.indexPlace) return FHost.indexPlace(name);
  const CZkIndex *index = GetZkIndexManager().FindIndex(name);
  return index != nullptr ? static_cast<int>(index->flags & kPlaceBits) : -1;
}

void TQuoteOptionDlg::Fail(const std::string &text) {
  MessageBoxA(Handle, text.c_str(), "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  // Resets the mrOk set by 确定, so the modal dialog stays open.
  ModalResult = mrNone;
}

void TQuoteOptionDlg::PostChartChange(LPARAM what) const {
  if (FHost.mainWindow != nullptr) PostMessageA(FHost.mainWindow, kMsgColorTool, 0, what);
}

// The main-graph list is checked and stored before the sub-graph list is checked, so a bad
// sub-graph list still leaves the main one stored. Returns false at the first failure.
bool TQuoteOptionDlg::StoreIndicatorLists() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  const quoteoption::IndexPlaceLookup place = [this](const char *name) { return IndexPlace(name); };
  const bool kLine = Shown(GroupBox2);
  if (kLine && Shown(XPEdit1)) {
    const std::string text = XPEdit1->Text();
    const std::string failure = quoteoption::CheckMainGraph(text, place);
    if (!failure.empty()) {
      Fail(failure);
      return false;
    }
    cfg->SetString(quoteoption::kDefUiKind, "UI", "MainGraph", text.c_str());
  }
  if (kLine && Shown(XPEdit2)) {
    const std::string text = XPEdit2->Text();
    const std::string failure = quoteoption::CheckSubGraph(text, place);
    if (!failure.empty()) {
      Fail(failure);
      return false;
    }
    cfg->SetString(quoteoption::kDefUiKind, "UI", "SubGraph", text.c_str());
  }
  return true;
}

void TQuoteOptionDlg::StoreChartValues() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  const bool kLine = Shown(GroupBox2);
  const bool trend = Shown(GroupBox1);
  // Only settings whose group and control are visible are stored, and each chart parameter posts
  // its own change code after it is stored.
  if (kLine && Shown(XPComboBox6)) SetUiInt("DefCycle", quoteoption::PeriodCodeOfItem(XPComboBox6->ItemIndex));
  if (kLine && Shown(XPComboBox2)) {
    cfg->SetInt(quoteoption::kClrFontKind, "Parameter", "ZoomLevel", ComboOr(XPComboBox2, 16));
    PostChartChange(kZoomChanged);
  }
  if (trend && Shown(XPComboBox3)) {
    cfg->SetInt(quoteoption::kClrFontKind, "Parameter", "TickZoomLevel", ComboOr(XPComboBox3, 3));
    PostChartChange(kTickZoomChanged);
  }
  if (kLine) {
    cfg->SetInt(quoteoption::kClrFontKind, "Parameter", "KLineMode", XPCheckBox8->Checked ? 1 : 0);
    PostChartChange(kKLineModeChanged);
    cfg->SetInt(quoteoption::kClrFontKind, "Parameter", "AntiAlias", XPCheckBox9->Checked ? 1 : 0);
    PostChartChange(kAntiAliasChanged);
  }
}

void TQuoteOptionDlg::StoreFlagWord() {
  VIEW_ATTR_15 attr;
  // Starts from the stored word, so bits for a hidden group, the wheel bits and any other bits are
  // kept.
  attr.LoadUiProperty();
  int32_t p = attr.Property;
  if (Shown(GroupBox2)) {
    // Today-only minutes is stored twice: as its own key and as a bit of the word.
    SetUiInt("TodayMinOnly", XPCheckBox5->Checked ? 1 : 0);
    p = quoteoption::WithBit(p, quoteoption::kBitTodayMinutes, XPCheckBox5->Checked);
    p = quoteoption::WithBit(p, quoteoption::kBitNoAxis, XPCheckBox6->Checked);
    p = quoteoption::WithBit(p, quoteoption::kBitAxisRight, XPCheckBox7->Checked);
  }
  if (Shown(GroupBox1)) {
    p = quoteoption::WithBit(p, quoteoption::kBitNoPreCloseMiddle, !XPCheckBox4->Checked);
    p = quoteoption::WithBit(p, quoteoption::kBitNoTickAverage, !XPCheckBox11->Checked);
    p = quoteoption::WithBit(p, quoteoption::kBitVolumeColours, XPCheckBox12->Checked);
    p = quoteoption::WithBit(p, quoteoption::kBitNoRaisedInterest, !XPCheckBox13->Checked);
  }
  // These four bits are written whatever the view; the No... bits take the inverse of their boxes.
  p = quoteoption::WithBit(p, quoteoption::kBitTicksUpward, XPCheckBox1->Checked);
  p = quoteoption::WithBit(p, quoteoption::kBitNoEnterCycle, !XPCheckBox10->Checked);
  p = quoteoption::WithBit(p, quoteoption::kBitInfoLeft, XPCheckBox3->Checked);
  p = quoteoption::WithBit(p, quoteoption::kBitNoTradeLines, !XPCheckBox14->Checked);
  attr.Property = p;
  attr.SaveUiProperty();
}

void TQuoteOptionDlg::XPButton1Click(TObject *) {
  // Set first so that a failing step can turn it back to mrNone through Fail.
  ModalResult = mrOk;
  // A failed indicator check stops before anything else is stored.
  if (!StoreIndicatorLists()) return;
  StoreChartValues();
  StoreFlagWord();
  StoreDetailItems();
  VIEW_ATTR_15 attr;
  // Reloaded after StoreFlagWord saved it, so the wheel merge keeps those bits.
  attr.LoadUiProperty();
  attr.Property = quoteoption::PropertyWithWheel(attr.Property, XPComboBox1->ItemIndex);
  attr.SaveUiProperty();
  SetUiInt("Skin", XPComboBox5->ItemIndex);
  SetUiInt("Layout", XPComboBox4->ItemIndex);
  // Rows without an instrument are skipped inside SaveStatusBarEntry.
  for (int row = 1; row <= kStatusRows; ++row) SaveStatusBarEntry(row);
}

// Reloads every control from defaults; values change only when 确定 or the change handlers store
// them.
void TQuoteOptionDlg::XPButton5Click(TObject *) { LoadPages(true); }

void TQuoteOptionDlg::XPButton6Click(TObject *) {
  if (FHost.startColorTool) FHost.startColorTool();
}
