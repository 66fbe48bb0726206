// Loading the pages of the display settings dialog from the configuration
// store, the skin list of a layout, and the three settings that are stored
// and applied the moment their controls change.
#include <string>

#include "core/config/Configure.h"
#include "platform/vcl/SysUtils.h"
#include "quotetable/Reptform/Reptform.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "views/helpers/ViewFonts.h"

namespace {

// Bits of SelectedRowParam, one per selected-row check box. Example: 5 ticks background and
// limits, not frame.
constexpr int32_t kSelectedRowBackground = 0x1;
constexpr int32_t kSelectedRowFrame = 0x2;
constexpr int32_t kSelectedRowLimits = 0x4;

void SetZoomText(TXPEdit *edit, TXPUpDown *upDown, int32_t value) {
  // Sets the edit and its spin box together so they show the same value.
  edit->Text = IntToStr(value);
  upDown->Position = value;
}

}  // namespace

int32_t TQuoteOptionDlg::UiInt(const char *key, int32_t def, bool defaultsOnly) const {
  // Every UI integer lives in section "UI" of kDefUiKind; defaultsOnly is passed through to the
  // configuration store.
  return ConfigureMgr::Instance()->GetInt(quoteoption::kDefUiKind, "UI", key, def, defaultsOnly);
}

void TQuoteOptionDlg::SetUiInt(const char *key, int32_t value) const {
  ConfigureMgr::Instance()->SetInt(quoteoption::kDefUiKind, "UI", key, value);
}

void TQuoteOptionDlg::LoadPages(bool defaultsOnly) {
  LoadInterfacePage(defaultsOnly);
  LoadQuotePage(defaultsOnly);
  // The chart page needs the page-list state to choose between all tabs and the instrument's
  // single tab.
  LoadChartPage(IsPageListShown(), defaultsOnly);
  LoadStatusBarPage(defaultsOnly);
}

void TQuoteOptionDlg::LoadInterfacePage(bool defaultsOnly) {
  XPComboBox4->ItemIndex = UiInt("Layout", 1, defaultsOnly);
  // Refills the skin list for the loaded layout before Skin picks an item in it.
  XPComboBox4Change(XPComboBox4);
  XPComboBox5->ItemIndex = UiInt("Skin", 1, defaultsOnly);
}

void TQuoteOptionDlg::XPComboBox4Change(TObject *) {
  const int remembered = XPComboBox5->ItemIndex;
  XPComboBox5->Items->Clear();
  for (const std::string &name : quoteoption::SkinNames(XPComboBox4->ItemIndex)) XPComboBox5->Items->Add(name.c_str());
  // Keeps the previous skin index if the new list has it, else uses 0. Example: index 3 with a
  // two-skin list gives 0.
  XPComboBox5->ItemIndex = remembered < XPComboBox5->Items->Count ? remembered : 0;
}

void TQuoteOptionDlg::LoadQuotePage(bool defaultsOnly) {
  // The wheel choice is kept inside the Property word; WheelItemOfProperty picks the combo item
  // from it.
  XPComboBox1->ItemIndex = quoteoption::WheelItemOfProperty(UiInt("Property", 0, defaultsOnly));
  const int32_t rows = UiInt("SelectedRowParam", 1, defaultsOnly);
  XPCheckBoxF13->Checked = (rows & kSelectedRowBackground) != 0;
  XPCheckBoxF14->Checked = (rows & kSelectedRowFrame) != 0;
  XPCheckBoxF15->Checked = (rows & kSelectedRowLimits) != 0;
  SetZoomText(XPEditF3, XPUpDownF3, UiInt("BSZoom2", 0, defaultsOnly));
}

void TQuoteOptionDlg::LoadChartPage(bool pageListShown, bool defaultsOnly) {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  // Tabs and detail items load first; they depend on the page-list state.
  LoadDetailTabs(pageListShown, defaultsOnly);
  XPCheckBox8->Checked = cfg->GetInt(quoteoption::kClrFontKind, "Parameter", "KLineMode", 1, defaultsOnly) != 0;
  XPCheckBox9->Checked = cfg->GetInt(quoteoption::kClrFontKind, "Parameter", "AntiAlias", 1, defaultsOnly) != 0;
  // The stored values are combo indices: 16 is "17(默认)" and 3 is " 4(默认)".
  XPComboBox2->ItemIndex = cfg->GetInt(quoteoption::kClrFontKind, "Parameter", "ZoomLevel", 16, defaultsOnly);
  XPComboBox3->ItemIndex = cfg->GetInt(quoteoption::kClrFontKind, "Parameter", "TickZoomLevel", 3, defaultsOnly);

  const int32_t p = UiInt("Property", 0, defaultsOnly);
  XPCheckBox1->Checked = (p & quoteoption::kBitTicksUpward) != 0;
  XPCheckBox3->Checked = (p & quoteoption::kBitInfoLeft) != 0;
  // Bits named No... are inverted: a clear bit ticks the box.
  XPCheckBox4->Checked = (p & quoteoption::kBitNoPreCloseMiddle) == 0;
  XPCheckBox6->Checked = (p & quoteoption::kBitNoAxis) != 0;
  XPCheckBox7->Checked = (p & quoteoption::kBitAxisRight) != 0;
  XPCheckBox10->Checked = (p & quoteoption::kBitNoEnterCycle) == 0;
  XPCheckBox11->Checked = (p & quoteoption::kBitNoTickAverage) == 0;
  XPCheckBox12->Checked = (p & quoteoption::kBitVolumeColours) != 0;
  XPCheckBox13->Checked = (p & quoteoption::kBitNoRaisedInterest) == 0;
  XPCheckBox14->Checked = (p & quoteoption::kBitNoTradeLines) == 0;
  XPCheckBox5->Checked = UiInt("TodayMinOnly", 0, defaultsOnly) != 0;

  // Default period and indicator lists are shown only when the page list is.
  for (TControl *control : {static_cast<TControl *>(Label1), static_cast<TControl *>(XPEdit1),
                            static_cast<TControl *>(Label2), static_cast<TControl *>(XPEdit2),
                            static_cast<TControl *>(Label3), static_cast<TControl *>(XPComboBox6)})
    control->Visible = pageListShown;
  // With the dialog of one view these always show the user's own values.
  const bool ownDefaults = pageListShown && defaultsOnly;
  XPComboBox6->ItemIndex = quoteoption::PeriodItemOfCode(UiInt("DefCycle", 8, ownDefaults));
  XPEdit1->Text = ConfigureMgr::Instance()->GetString(quoteoption::kDefUiKind, "UI", "MainGraph", "K,MA", ownDefaults).c_str();
  XPEdit2->Text = ConfigureMgr::Instance()->GetString(quoteoption::kDefUiKind, "UI", "SubGraph", "VOL,MACD", ownDefaults).c_str();
  // Setting the text goes through the same clamp-and-store handler only if the edit's change event
  // fires; here the value comes from the store.
  SetZoomText(XPEditF4, XPUpDownF4, UiInt("BSZoom1", 6, ownDefaults));
}

// ---- Settings applied at once -----------------------------------------------------

void TQuoteOptionDlg::XPEditF3Change(TObject *) {
  // The text is clamped by ClampZoom and written back, so the edit never keeps an out-of-range
  // value. Any zoom above 0 doubles the selected-row size; 0 leaves it at 1.0.
  const int32_t zoom = quoteoption::ClampZoom(XPEditF3->Text().c_str());
  XPEditF3->Text = IntToStr(zoom);
  SetUiInt("BSZoom2", zoom);
  BSZoom2 = zoom;
  SelectedRowZoom = zoom > 0 ? 2.0f : 1.0f;
  // Host callbacks are optional; an empty one is skipped.
  if (FHost.applyReportColors) FHost.applyReportColors();
}

void TQuoteOptionDlg::XPCheckBoxF13Click(TObject *) {
  // Starts from the current global word, so only these three bits are rewritten.
  int32_t rows = SelectedRowParam;
  rows = quoteoption::WithBit(rows, kSelectedRowBackground, XPCheckBoxF13->Checked);
  rows = quoteoption::WithBit(rows, kSelectedRowFrame, XPCheckBoxF14->Checked);
  rows = quoteoption::WithBit(rows, kSelectedRowLimits, XPCheckBoxF15->Checked);
  SelectedRowParam = rows;
  SetUiInt("SelectedRowParam", rows);
  if (FHost.applyReportColors) FHost.applyReportColors();
}

void TQuoteOptionDlg::XPEditF4Change(TObject *) {
  const int32_t zoom = quoteoption::ClampZoom(XPEditF4->Text().c_str());
  XPEditF4->Text = IntToStr(zoom);
  SetUiInt("BSZoom1", zoom);
  // The zoomed font is rebuilt before the chart panels repaint with it.
  CreateZoomedViewFont(zoom);
  if (FHost.repaintChartPanels) FHost.repaintChartPanels();
}
