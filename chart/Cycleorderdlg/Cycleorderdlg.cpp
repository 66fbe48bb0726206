/*
 * Builds and runs the period-cycle dialog. The constructor places the note, the check list and
 * four buttons at fixed coordinates, then fills the list from the in-memory arrays CyclePeriods,
 * CycleEnabled and CycleCount, attaching each period id to its line as the line's object pointer.
 * The move buttons exchange list items, so the attached ids travel with their lines. The OK
 * handler reads the ids back through LinePeriod and rewrites all three arrays, then calls
 * SaveCycleOrder, but only once enough lines are checked. CyclePeriodText is the one map from id
 * to text, and it drops ids outside the table.
 */
#include "chart/Cycleorderdlg/Cycleorderdlg.h"

#include <cstdint>

#include "core/env/CycleOrder.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace {

// Layout: the note above the list, 上移 and 下移 beside it, 确定 and 取消
// centred below.
constexpr int kClientWidth = 280;
// The bottom row starts at kBottomTop = 46 + 233 + 12 = 291 and ends at 316, leaving a 12-pixel
// margin below it within 328.
constexpr int kClientHeight = 328;
constexpr int kMargin = 12;
constexpr int kListTop = 46;
constexpr int kListWidth = 170;
constexpr int kListHeight = 233;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The side buttons start at 12 + 170 + 12 = 194 and end at 269, within the 280-pixel client width.
constexpr int kSideLeft = kMargin + kListWidth + kMargin;
constexpr int kBottomTop = kListTop + kListHeight + kMargin;
constexpr int kBottomGap = 20;

// Lines fewer than this checked make no cycle.
constexpr int kLeastChecked = 2;
// A position no line filled: no period, left out when the cycle is saved.
constexpr uint8_t kNoPeriod = 255;

// Indexed by period id and holds kCyclePeriodCount texts, so the bounds check in CyclePeriodText
// is all that keeps lookups inside it.
constexpr const char *kPeriodTexts[kCyclePeriodCount] = {
    "闪电图", "1分钟", "3分钟", "任意分", "5分钟",   "15分钟",  "30分钟", "60分钟",
    "日线",   "周线",  "月线",  "季线",   "任意天", "120分钟", "240分钟"};

TXPButton *AddButton(TCycleOrder *form, int x, int y, const char *caption) {
  TXPButton *button = PlaceControl<TXPButton>(form, form, x, y, kButtonWidth, kButtonHeight);
  button->Caption = caption;
  return button;
}

// The id is carried in the pointer value itself and points at nothing; LinePeriod casts it back.
TObject *PeriodObject(int period) { return reinterpret_cast<TObject *>(static_cast<intptr_t>(period)); }

}  // namespace

const char *CyclePeriodText(int period) {
  return period >= 0 && period < kCyclePeriodCount ? kPeriodTexts[period] : nullptr;
}

TCycleOrder::TCycleOrder(TComponent *AOwner) : TForm(AOwner) {
  Caption = "周期循环次序";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  Label1 = PlaceControl<TLabel>(this, this, kMargin, 10, kClientWidth - 2 * kMargin, 30);
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->Caption = "按下 F8 键后，周期将按以下次序（由上至下）循环。其中未勾选的周期将被跳过。";
  XPCheckListBox1 = PlaceControl<TXPCheckListBox>(this, this, kMargin, kListTop, kListWidth, kListHeight);
  XPCheckListBox1->MultiSelect = true;
  XPButton1 = AddButton(this, kSideLeft, kListTop, "上移");
  XPButton2 = AddButton(this, kSideLeft, kListTop + kButtonHeight + 8, "下移");
  // Centres the pair: (280 - 75 - 75 - 20) / 2 = 55, so OK spans 55 to 130 and Cancel spans 150 to
  // 225, leaving 55 pixels on each side.
  const int left = (kClientWidth - 2 * kButtonWidth - kBottomGap) / 2;
  XPButton3 = AddButton(this, left, kBottomTop, "确定");
  XPButton3->Default = true;
  XPButton4 = AddButton(this, left + kButtonWidth + kBottomGap, kBottomTop, "取消");
  XPButton4->ModalResult = mrCancel;
  XPButton4->Cancel = true;

  // Bounded by the array size as well as CycleCount. An id with no text is skipped, so the list
  // can hold fewer lines than CycleCount.
  for (int i = 0; i < CycleCount && i < kCyclePeriodCount; ++i) {
    const char *text = CyclePeriodText(CyclePeriods[i]);
    if (text == nullptr) {
      continue;
    }
    const int line = XPCheckListBox1->Items->AddObject(text, PeriodObject(CyclePeriods[i]));
    XPCheckListBox1->Checked[line] = CycleEnabled[i] != 0;
  }

  XPButton1->OnClick = [this](TObject *Sender) { XPButton1Click(Sender); };
  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
  XPButton3->OnClick = [this](TObject *Sender) { XPButton3Click(Sender); };
  DoCreate();
}

TCycleOrder::~TCycleOrder() { DoDestroy(); }

int32_t TCycleOrder::LinePeriod(int n) const {
  TObject *object = XPCheckListBox1->Items->Objects[n];
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(object));
}

void TCycleOrder::XPButton1Click(TObject *) {
  TXPCheckListBox *list = XPCheckListBox1;
  for (int i = 1; i < list->Count; ++i) {
    if (list->Selected[i] && !list->Selected[i - 1]) {
      list->Items->Exchange(i, i - 1);
    }
  }
}

void TCycleOrder::XPButton2Click(TObject *) {
  TXPCheckListBox *list = XPCheckListBox1;
  // Runs bottom to top from the second-last line, mirroring the upward move.
  for (int i = list->Count - 2; i >= 0; --i) {
    if (list->Selected[i] && !list->Selected[i + 1]) {
      list->Items->Exchange(i, i + 1);
    }
  }
}

void TCycleOrder::XPButton3Click(TObject *) {
  TXPCheckListBox *list = XPCheckListBox1;
  // Capped because the cycle arrays hold only kCyclePeriodCount positions.
  const int lines = list->Count < kCyclePeriodCount ? list->Count : kCyclePeriodCount;
  int checked = 0;
  for (int i = 0; i < lines; ++i) {
    checked += list->Checked[i] ? 1 : 0;
  }
  // Checked first: a refused cycle must not reach the in-memory one.
  if (checked < kLeastChecked) {
    MessageBoxA(Handle, "请至少勾选 2 种周期，以实现周期的循环。", "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // Positions past the last line become kNoPeriod and unchecked. With 10 lines, for example,
  // positions 10 to 14 get 255.
  for (int i = 0; i < kCyclePeriodCount; ++i) {
    CyclePeriods[i] = static_cast<uint8_t>(i < lines ? LinePeriod(i) : kNoPeriod);
    CycleEnabled[i] = static_cast<uint8_t>(i < lines && list->Checked[i] ? 1 : 0);
  }
  CycleCount = lines;
  SaveCycleOrder();
  ModalResult = mrOk;
}
