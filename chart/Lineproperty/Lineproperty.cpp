/*
 * Builds the figure-property dialog in code and moves an anchor's time and price between the
 * figure and the controls. The constructor lays out two anchor groups with BuildGroup, then the
 * three buttons, and then fills the groups with ShowAnchor; a figure with one anchor hides the
 * second group and moves the buttons up. Group1 and Group2 rebuild the Group view from the member
 * pointers, so the OK handler can read each shown anchor back through TakeAnchor. The colour
 * button changes only the Color member, and the figure itself stays untouched until the caller
 * copies Anchors and Color back.
 */
#include "chart/Lineproperty/Lineproperty.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include "market/calendar/PackedTime.h"
#include "market/store/NamePrices.h"

namespace lineproperty {

constexpr int kDefaultDecimals = 4;
constexpr int kMaxDecimals = 10;
constexpr int kFormWidth = 296;
constexpr int kMargin = 8;
constexpr int kGroupHeight = 76;
// The step is the group height plus an 8-pixel gap: the groups start at 8 and 92, and the buttons
// at 8 + 2 * 84 = 176.
constexpr int kGroupStep = 84;
constexpr int kLabelLeft = 10;
constexpr int kFieldLeft = 48;
constexpr int kFieldWidth = 110;
constexpr int kFieldHeight = 21;
constexpr int kFirstRow = 18;
constexpr int kSecondRow = 46;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kBottomGap = 41;

// The control is owned by owner, which frees it, and shown inside parent, which sets where it is
// drawn.
template <class T>
T *Place(TComponent *owner, TWinControl *parent, int x, int y, int w, int h) {
  T *control = new T(owner);
  control->Parent = parent;
  control->SetBounds(x, y, w, h);
  return control;
}

// The price with the decimals given.
std::string PriceText(float price, int decimals) {
  char text[64];
  // Decimals are clamped to 0..10; a price of 12.5 with 2 decimals gives "12.50", and with -1
  // decimals gives "12" (round-half-even here) under %.0f.
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), static_cast<double>(price));
  return text;
}

}  // namespace lineproperty

TLinePropertyDlg::TLinePropertyDlg(const StkNameRecord *record, TComponent *AOwner, const TLine &line)
    : TForm(AOwner) {
  namespace lp = lineproperty;
  Caption = "自画线属性";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = lp::kFormWidth;
  const Group first = BuildGroup(lp::kMargin, "端点①坐标");
  GroupBox1 = first.box;
  Label1 = first.time;
  Label2 = first.price;
  DateTimePicker1 = first.date;
  DateTimePicker2 = first.clock;
  Edit1 = first.edit;
  const Group second = BuildGroup(lp::kMargin + lp::kGroupStep, "端点②坐标");
  GroupBox2 = second.box;
  Label3 = second.time;
  Label4 = second.price;
  DateTimePicker3 = second.date;
  DateTimePicker4 = second.clock;
  Edit2 = second.edit;

  const int buttonTop = lp::kMargin + 2 * lp::kGroupStep;
  // 296 - 3 * 83 - 8 = 39, so the buttons sit at 39, 122 and 205, and the last one ends at 280.
  int left = lp::kFormWidth - 3 * (lp::kButtonWidth + lp::kButtonGap) - lp::kMargin;
  XPButton1 = lp::Place<TXPButton>(this, this, left, buttonTop, lp::kButtonWidth, lp::kButtonHeight);
  XPButton1->Caption = "颜色";
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  left += lp::kButtonWidth + lp::kButtonGap;
  XPButton2 = lp::Place<TXPButton>(this, this, left, buttonTop, lp::kButtonWidth, lp::kButtonHeight);
  XPButton2->Caption = "确定";
  XPButton2->Default = true;
  XPButton2->OnClick = [this](TObject *s) { XPButton2Click(s); };
  left += lp::kButtonWidth + lp::kButtonGap;
  XPButton3 = lp::Place<TXPButton>(this, this, left, buttonTop, lp::kButtonWidth, lp::kButtonHeight);
  XPButton3->Caption = "取消";
  XPButton3->Cancel = true;
  // Cancel closes through ModalResult without running TakeAnchor, so the copied anchors stay as
  // they were; Cancel = true also lets Esc press it.
  XPButton3->ModalResult = mrCancel;
  ColorDialog1 = new TColorDialog(this);
  // With both groups shown: 176 + 25 + 41 = 242.
  Height = buttonTop + lp::kButtonHeight + lp::kBottomGap;

  // The name record, when there is one, sets the price decimals shown in the edits.
  const int decimals = record != nullptr ? PriceDecimals(record) : lp::kDefaultDecimals;
  TypeCode = line.TypeCode;
  Anchors[0] = line.Anchors[0];
  ShowAnchor(first, Anchors[0], decimals);
  if (line.AnchorCount < 2) {
    AnchorCount = 1;
    GroupBox2->Visible = false;
    // One group: the buttons take the second group's place at 92, and the form shrinks to 158.
    for (TXPButton *button : {XPButton1, XPButton2, XPButton3}) button->Top = kOneGroupButtonTop;
    Height = kOneGroupHeight;
  } else {
    AnchorCount = 2;
    Anchors[1] = line.Anchors[1];
    ShowAnchor(second, Anchors[1], decimals);
  }
  Color = line.Color;
  // DoCreate runs only once every control exists and holds its value.
  DoCreate();
}

TLinePropertyDlg::~TLinePropertyDlg() { DoDestroy(); }

// A group box with the labels, a short date picker with its calendar, a
// time picker and the price edit; the controls live in the box, so hiding
// it hides them all.
TLinePropertyDlg::Group TLinePropertyDlg::BuildGroup(int top, const char *caption) {
  namespace lp = lineproperty;
  Group group{};
  // 296 - 2 * 8 - 6 = 274 pixels wide, inside the form's right margin.
  group.box = lp::Place<TGroupBox>(this, this, lp::kMargin, top, lp::kFormWidth - 2 * lp::kMargin - 6, lp::kGroupHeight);
  group.box->Caption = caption;
  group.time = lp::Place<TLabel>(this, group.box, lp::kLabelLeft, lp::kFirstRow + 3, 36, 13);
  group.time->Caption = "时间:";
  group.price = lp::Place<TLabel>(this, group.box, lp::kLabelLeft, lp::kSecondRow + 3, 36, 13);
  group.price->Caption = "价格:";
  group.date = lp::Place<TDateTimePicker>(this, group.box, lp::kFieldLeft, lp::kFirstRow, lp::kFieldWidth,
                                          lp::kFieldHeight);
  group.date->Kind = dtkDate;
  group.date->DateFormat = dfShort;
  group.date->DateMode = dmComboBox;
  // The time picker starts at 48 + 110 + 6 = 164 and is 90 wide, to the right of the date picker.
  group.clock = lp::Place<TDateTimePicker>(this, group.box, lp::kFieldLeft + lp::kFieldWidth + 6, lp::kFirstRow,
                                           lp::kFieldWidth - 20, lp::kFieldHeight);
  group.clock->Kind = dtkTime;
  group.edit = lp::Place<TEdit>(this, group.box, lp::kFieldLeft, lp::kSecondRow, lp::kFieldWidth, lp::kFieldHeight);
  return group;
}

TLinePropertyDlg::Group TLinePropertyDlg::Group1() const {
  return Group{GroupBox1, Label1, Label2, DateTimePicker1, DateTimePicker2, Edit1};
}

TLinePropertyDlg::Group TLinePropertyDlg::Group2() const {
  return Group{GroupBox2, Label3, Label4, DateTimePicker3, DateTimePicker4, Edit2};
}

// The anchor's date in the date picker, its date, hour and minute in the
// time picker, its price in the edit. A stamp that is no real date leaves
// the pickers as they are.
void TLinePropertyDlg::ShowAnchor(const Group &group, const LinePoint &anchor, int decimals) {
  const PackedMinuteStamp stamp(anchor.Time);
  TDateTime when = 0;
  // TryEncodeDateTime rejects out-of-range fields (a month of 13, for instance) without raising,
  // and the pickers then keep their current values.
  if (TryEncodeDateTime(static_cast<int>(stamp.Year()), static_cast<int>(stamp.Month()), static_cast<int>(stamp.Day()),
                        static_cast<int>(stamp.Hour()), static_cast<int>(stamp.Minute()), 0, when)) {
    group.date->DateTime = when;
    group.clock->DateTime = when;
  }
  group.edit->Text = lineproperty::PriceText(anchor.Price, decimals).c_str();
}

void TLinePropertyDlg::TakeAnchor(const Group &group, LinePoint &anchor) {
  // What is no finite number counts as 0: the figure's mapping needs one.
  const double price = std::atof(static_cast<std::string>(group.edit->Text).c_str());
  anchor.Price = std::isfinite(price) && std::fabs(price) <= 3.0e38 ? static_cast<float>(price) : 0.0f;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, unused = 0;
  // The date comes only from the date picker and the hour and minute only from the time picker;
  // seconds are decoded but dropped, since the stamp holds minutes.
  DecodeDateTime(group.date->DateTime, year, month, day, unused, unused, unused);
  DecodeDateTime(group.clock->DateTime, unused, unused, unused, hour, minute, second);
  anchor.Time = PackedMinuteStamp::Make(static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                        static_cast<uint32_t>(day), static_cast<uint32_t>(hour),
                                        static_cast<uint32_t>(minute))
                    .value;
}

void TLinePropertyDlg::XPButton1Click(TObject *) {
  ColorDialog1->Color = static_cast<TColor>(Color);
  // Only the low 24 bits are kept, so any flag in the colour's top byte is dropped.
  if (ColorDialog1->Execute()) Color = static_cast<COLORREF>(ColorDialog1->Color) & 0xFFFFFFu;
}

void TLinePropertyDlg::XPButton2Click(TObject *) {
  // Anchors are read back only here, on OK; the second one only when its group was shown.
  TakeAnchor(Group1(), Anchors[0]);
  if (AnchorCount == 2) TakeAnchor(Group2(), Anchors[1]);
  ModalResult = mrOk;
}
