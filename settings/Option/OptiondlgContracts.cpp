// The trading parameter dialog's per-contract pages: the automatic stops
// (page 3) and the default opening volume, closing volume and hedge flag
// (pages 4 to 6), one list row per run of the contract table. Every change
// is written at once.
#include <cstdint>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SysColors.h"
#include "settings/Option/Optiondlg.h"
#include "trading/contracts/ContractTable.h"

namespace {

// Fill for rows that carry a setting: stop rows with a stop-loss or take-profit, and page 4 rows
// whose default volume is above 1.
constexpr COLORREF kMarkedRow = RGB(185, 218, 255);

// Packs a small int into a list item's object pointer, and RowRun unpacks it with the reverse
// casts, so the pointer is never dereferenced.
TObject *RowObject(int value) { return reinterpret_cast<TObject *>(static_cast<intptr_t>(value)); }

// One row of an owner-drawn list: background, text and the focus frame.
void PaintRow(TXPListBox *list, HDC dc, const RECT &rect, TOwnerDrawState state, const std::string &text,
              COLORREF background) {
  // A selected row gets the highlight colours only while the list itself has the keyboard focus. A
  // selected row in an unfocused list is filled with the button face colour and keeps black text.
  const bool focused = list->HandleAllocated() && GetFocus() == list->Handle;
  const bool selected = state.Contains(odSelected);
  COLORREF fill = background;
  COLORREF ink = RGB(0, 0, 0);
  if (selected) {
    fill = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    if (focused) ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  // The brush is deleted straight after the fill, so each painted row creates and frees one brush.
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &rect, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  RECT r = rect;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The focus frame goes over the text already drawn, and only on the selected row of a focused
  // list.
  if (selected && focused) DrawFocusRect(dc, &rect);
}

bool AskReset(HWND owner, const char *text) {
  // True only for the Yes button; closing the box any other way counts as No.
  return MessageBoxA(owner, text, "确认", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) == IDYES;
}

}  // namespace

// Maps a list row to an index into FRuns, or -1. The stop list stores run+1 in its rows so blank
// rows can carry 0: tag 3 gives run 2, and tag 0 gives -1. The value list stores the run index
// itself. Rows or runs out of range also give -1.
int TOptionDlg::RowRun(TXPListBox *list, int row) const {
  if (row < 0 || row >= list->Count) return -1;
  TObject *object = list->Items->Objects[row];
  const auto value = static_cast<int>(reinterpret_cast<intptr_t>(object));
  const int run = list == XPListBox2 ? value - 1 : value;
  return run >= 0 && run < static_cast<int>(FRuns.size()) ? run : -1;
}

// Moves the up-down without its OnChangingEx handler firing, because the handler is taken out and
// put back around the assignment. The position is clamped to Min..Max first, so 0 with Min 1 lands
// on 1.
void TOptionDlg::SetUpDownQuietly(TXPUpDown *upDown, int value) {
  TUDChangingEventEx handler = std::move(upDown->OnChangingEx);
  upDown->OnChangingEx = nullptr;
  upDown->Position = tradeoptions::Clamp(value, upDown->Min, upDown->Max);
  upDown->OnChangingEx = std::move(handler);
}

// ---- Page 3: automatic stops ------------------------------------------------------

void TOptionDlg::FillStopList() {
  // Each run gives four rows: buy at 4i, sell at 4i+1, then two blank rows tagged 0. The handlers
  // tell buy from sell by row parity, which holds because every block has an even length.
  XPListBox2->Items->Clear();
  for (size_t i = 0; i < FRuns.size(); ++i) {
    const tradeoptions::ContractRun &run = FRuns[i];
    const CContractInfo &first = ContractTable[run.first];
    // The tag is one-based so that 0 is free to mark the blank rows.
    const int tag = static_cast<int>(i) + 1;
    XPListBox2->Items->AddObject(tradeoptions::StopRowText(run.key, false, tradeoptions::RunStops(first, false)),
                                 RowObject(tag));
    XPListBox2->Items->AddObject(tradeoptions::StopRowText(run.key, true, tradeoptions::RunStops(first, true)),
                                 RowObject(tag));
    XPListBox2->Items->AddObject("", RowObject(0));
    XPListBox2->Items->AddObject("", RowObject(0));
  }
}

void TOptionDlg::XPListBox2Click(TObject *) {
  const int row = XPListBox2->ItemIndex;
  const int run = RowRun(XPListBox2, row);
  if (run >= 0) {
    // Odd rows are sell rows; for example, row 5 is the sell row of run 1.
    const bool sell = row % 2 != 0;
    Label52->Caption = FRuns[static_cast<size_t>(run)].key;
    Label53->Caption = sell ? "卖" : "买";
    Label53->Font->Color = sell ? clGreen : clRed;
    // The edits are filled from the run's first record, which stands for the whole run.
    const tradeoptions::StopDistances d = tradeoptions::RunStops(ContractTable[FRuns[static_cast<size_t>(run)].first], sell);
    ShowValue(XPEdit20, static_cast<int>(d.stop));
    ShowValue(XPEdit22, static_cast<int>(d.profit));
    ShowValue(XPEdit23, static_cast<int>(d.trailing));
    // The up-downs are set quietly, so loading a row does not run their change handling.
    SetUpDownQuietly(XPUpDown10, static_cast<int>(d.stop));
    SetUpDownQuietly(XPUpDown11, static_cast<int>(d.profit));
    SetUpDownQuietly(XPUpDown12, static_cast<int>(d.trailing));
  }
  // Repaints even when a blank row was clicked, so the selection drawing follows the click.
  XPListBox2->Invalidate();
}

void TOptionDlg::XPButton37Click(TObject *Sender) {
  // A null Sender marks the call made by the OK button, which must show no messages; a real click
  // passes the button.
  const bool byUser = Sender != nullptr;
  const int row = XPListBox2->ItemIndex;
  const int run = RowRun(XPListBox2, row);
  if (run < 0) {
    if (byUser) MessageBoxA(Handle, "请先选择商品。  ", "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  tradeoptions::StopDistances d;
  // ReadValue clamps each value to its up-down's range, and the up-downs are then moved to the
  // same values so edits and up-downs agree.
  d.stop = static_cast<unsigned>(ReadValue(XPEdit20, XPUpDown10));
  d.profit = static_cast<unsigned>(ReadValue(XPEdit22, XPUpDown11));
  d.trailing = static_cast<unsigned>(ReadValue(XPEdit23, XPUpDown12));
  SetUpDownQuietly(XPUpDown10, static_cast<int>(d.stop));
  SetUpDownQuietly(XPUpDown11, static_cast<int>(d.profit));
  SetUpDownQuietly(XPUpDown12, static_cast<int>(d.trailing));
  const bool sell = row % 2 != 0;
  const tradeoptions::ContractRun &r = FRuns[static_cast<size_t>(run)];
  // The run's records and the investor file change together; only kStored means anything was
  // written.
  switch (tradeoptions::ChangeRunStops(ContractTable, r, sell, d, InvestorFile(), FContext.logAutoStop)) {
    // Refused when a trailing distance is given with a stop distance of 0. For example, stop 0
    // with trailing 5 changes nothing.
    case tradeoptions::StopChange::kTrailingWithoutStop:
      if (byUser)
        MessageBoxA(Handle, "浮动止损必须与止损配合使用，请填写止损数值。  ", "错误",
                    MB_OK | MB_ICONERROR | MB_TOPMOST);
      return;
    case tradeoptions::StopChange::kUnchanged:
      return;
    case tradeoptions::StopChange::kStored:
      // The stored string is replaced too, even though painting rebuilds the text from the record.
      XPListBox2->Items->Strings[row] = tradeoptions::StopRowText(r.key, sell, d);
      XPListBox2->Invalidate();
      return;
  }
}

// The text comes from the record at paint time; rows with a stop-loss or
// take-profit are light blue.
void TOptionDlg::XPListBox2DrawItem(TObject *, HDC DC, int Index, const RECT &Rect, TOwnerDrawState State) {
  // Blank rows resolve to -1 and are painted empty on white.
  const int run = RowRun(XPListBox2, Index);
  std::string text;
  COLORREF background = RGB(255, 255, 255);
  if (run >= 0) {
    const bool sell = Index % 2 != 0;
    const tradeoptions::ContractRun &r = FRuns[static_cast<size_t>(run)];
    const tradeoptions::StopDistances d = tradeoptions::RunStops(ContractTable[r.first], sell);
    text = tradeoptions::StopRowText(r.key, sell, d);
    // Only stop-loss and take-profit mark a row; a trailing distance alone does not.
    if (d.stop != 0 || d.profit != 0) background = kMarkedRow;
  }
  PaintRow(XPListBox2, DC, Rect, State, text, background);
}

// ---- Pages 4 to 6: default volumes and hedge flags ----------------------------------

tradeoptions::RunValue TOptionDlg::PageValue(int page) const {
  // Page 4, and any page not listed, fall to the opening volume.
  if (page == 5) return tradeoptions::RunValue::kCloseVolume;
  if (page == 6) return tradeoptions::RunValue::kHedgeFlag;
  return tradeoptions::RunValue::kOpenVolume;
}

// Switches the shared controls between the volume pages and the hedge page: the edit and up-down
// for volumes, the combo for the hedge flag. It also hides the shortcut page's controls.
void TOptionDlg::EnterValuePage(int page) {
  const bool hedge = page == 6;
  Label36->Caption = hedge ? "投保标记:" : "默认手数:";
  Label36->Visible = true;
  XPEdit16->Visible = !hedge;
  XPUpDown8->Visible = !hedge;
  XPComboBox9->Visible = hedge;
  // The combo is emptied here and filled only when a row is clicked, since its choices depend on
  // the contract.
  XPComboBox9->Items->Clear();
  if (hedge) XPComboBox9->Left = Label36->Left + Label36->Width + 6;
  if (!hedge) {
    // Opening volume cannot go below 1, while closing volume can be 0; that minimum is also shown
    // as the starting value.
    XPUpDown8->Min = page == 4 ? 1 : 0;
    SetUpDownQuietly(XPUpDown8, page == 4 ? 1 : 0);
    ShowValue(XPEdit16, page == 4 ? 1 : 0);
  }
  for (TControl *c : std::initializer_list<TControl *>{Label44, Label45, XPEdit17, XPEdit18, XPButton35})
    c->Visible = false;
  XPButton34->Caption = "修改";
  // On the hedge page the button is placed after the combo, whose own position follows the label's
  // width.
  XPButton34->Left = hedge ? XPComboBox9->Left + XPComboBox9->Width + 6 : 192;
  XPButton34->Visible = true;
  FillValueList(PageValue(page));
}

void TOptionDlg::FillValueList(tradeoptions::RunValue which) {
  XPListBox1->Items->Clear();
  for (size_t i = 0; i < FRuns.size(); ++i) {
    const tradeoptions::ContractRun &run = FRuns[i];
    // Row i's object is run i itself, not i+1, because this list has no blank rows.
    XPListBox1->Items->AddObject(
        tradeoptions::ValueRowText(run.key, which, tradeoptions::RunValueOf(ContractTable[run.first], which)),
        RowObject(static_cast<int>(i)));
  }
}

void TOptionDlg::XPListBox1Click(TObject *) {
  const int page = CurrentPage();
  // On the shortcut page the rows are shortcut entries in array order, not runs, so the row index
  // is used directly as the entry index.
  if (page == 7) {
    const int row = XPListBox1->ItemIndex;
    const EArray<ShortContractName> &list = ContractShortcuts();
    if (row < 0 || row >= list.GetCount()) return;
    const ShortContractName &e = list.GetData()[row];
    XPEdit17->Text = std::string(e.Shortcut, strnlen(e.Shortcut, sizeof e.Shortcut));
    XPEdit18->Text = std::string(e.Code, strnlen(e.Code, sizeof e.Code));
    ApplyShortcutCaption();
    return;
  }
  const int run = RowRun(XPListBox1, XPListBox1->ItemIndex);
  if (run < 0) return;
  const CContractInfo &first = ContractTable[FRuns[static_cast<size_t>(run)].first];
  if (page == 4 || page == 5) {
    const int value = tradeoptions::RunValueOf(first, PageValue(page));
    SetUpDownQuietly(XPUpDown8, value);
    // The edit shows the up-down's position, which is the stored value after clamping.
    ShowValue(XPEdit16, XPUpDown8->Position);
    return;
  }
  if (page != 6) return;
  XPComboBox9->Items->Clear();
  // Choices are listed in flag order, so a combo index is the flag value itself.
  for (const std::string &choice : tradeoptions::HedgeChoices(FRuns[static_cast<size_t>(run)].key, FOnlySpeculation))
    XPComboBox9->Items->Add(choice);
  const int flag = first.DefaultHedgeItem;
  // A stored flag the combo does not offer falls back to the first choice. For example, flag 2
  // with only two choices selects 0.
  XPComboBox9->ItemIndex = flag >= 0 && flag < XPComboBox9->Items->Count ? flag : 0;
}

void TOptionDlg::XPButton34Click(TObject *) {
  const int page = CurrentPage();
  if (page == 7) {
    // On the shortcut page the same button adds or changes a shortcut.
    ChangeShortcut();
    return;
  }
  ChangeValueRow();
}

void TOptionDlg::ChangeValueRow() {
  const int page = CurrentPage();
  const tradeoptions::RunValue which = PageValue(page);
  int value = 0;
  if (page == 4 || page == 5) {
    // The value is clamped to the up-down's range, and both controls are reset to it before the
    // run is changed.
    value = ReadValue(XPEdit16, XPUpDown8);
    SetUpDownQuietly(XPUpDown8, value);
    ShowValue(XPEdit16, value);
  } else if (page == 6) {
    // The combo index is stored as the flag; with nothing selected, nothing changes.
    value = XPComboBox9->ItemIndex;
    if (value < 0) return;
  } else {
    return;
  }
  const int row = XPListBox1->ItemIndex;
  const int run = RowRun(XPListBox1, row);
  if (run < 0) return;
  const tradeoptions::ContractRun &r = FRuns[static_cast<size_t>(run)];
  // Returns false when the first record already holds the value, and then the row text is left
  // alone.
  if (!tradeoptions::ChangeRunValue(ContractTable, r, which, value, InvestorFile())) return;
  XPListBox1->Items->Strings[row] = tradeoptions::ValueRowText(r.key, which, value);
  XPListBox1->Invalidate();
}

void TOptionDlg::XPButton5Click(TObject *) {
  const int page = CurrentPage();
  // Indexed by page-3, with one question for each of pages 3 to 6.
  static const char *const kQuestions[] = {
      "删除所有品种的自动止损止盈设置，是否确认？  ", "将所有品种的默认开仓手数恢复为 1，是否确认？  ",
      "将所有品种的默认转让手数恢复为 0，是否确认？  ", "将所有品种的默认投保标记恢复为 投机，是否确认？  "};
  if (page < 3 || page > 6) return;
  if (!AskReset(Handle, kQuestions[page - 3])) return;
  if (page == 3) {
    // Resets every record of the contract table, not just the listed runs, then rebuilds the rows
    // from the records.
    tradeoptions::ResetAllStops(ContractTable, ContractCount, InvestorFile());
    FillStopList();
    return;
  }
  // Opening volumes go back to 1; closing volumes and hedge flags go back to 0.
  tradeoptions::ResetAllValues(ContractTable, ContractCount, PageValue(page), InvestorFile());
  FillValueList(PageValue(page));
}

// Rows of pages 4 to 7 as stored; page 4 marks volumes above 1.
void TOptionDlg::XPListBox1DrawItem(TObject *, HDC DC, int Index, const RECT &Rect, TOwnerDrawState State) {
  if (Index < 0 || Index >= XPListBox1->Count) return;
  COLORREF background = RGB(255, 255, 255);
  const int run = RowRun(XPListBox1, Index);
  // Selected rows skip the mark, since PaintRow fills them with a selection colour in any case.
  if (CurrentPage() == 4 && run >= 0 && !State.Contains(odSelected) &&
      ContractTable[FRuns[static_cast<size_t>(run)].first].DefaultVolume > 1)
    background = kMarkedRow;
  // Unlike the stop list, the text comes from the stored strings, which the fills and
  // ChangeValueRow keep current.
  PaintRow(XPListBox1, DC, Rect, State, XPListBox1->Items->Strings[Index], background);
}
