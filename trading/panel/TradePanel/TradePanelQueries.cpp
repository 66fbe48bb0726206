// The refreshes of the lists and the queries page: the buttons go to the
// order management's refreshes and queries (TradeQueries), which answer
// through the page set-ups applied here; the page's memo is printed.
#include "trading/panel/TradePanel/TradePanel.h"

#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/config/Configure.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/panel/TradeLists/TradeListGestures.h"

// ShowTradeDisclaimer is a static hook shared by every panel, and Label27Click calls it only when
// it has been assigned, so with nothing set a click on the label does nothing.
std::function<void(const std::string &caption)> TradePanel::ShowTradeDisclaimer;

namespace {

// Shown when printing fails with anything other than an EPrinter, which brings its own message.
constexpr const char *kPrintFailedText = "资源不足，无法打印。  ";

// A null label is skipped, so callers need no check of their own; the colour is cast straight to
// TColor.
void SetLabel(TLabel *label, const std::string &text, uint32_t colour) {
  if (label == nullptr) return;
  label->Caption = text.c_str();
  label->Font->Color = static_cast<TColor>(colour);
}

// Visibility goes to both the label and the edit. The caption changes only when field.label is
// non-empty, so an empty label keeps the old caption. The text changes only when field.text holds
// a value. The read-only flag is always applied.
void ApplyDateField(TLabel *label, TXPEdit *edit, const QueryDateField &field) {
  if (label != nullptr) {
    label->Visible = field.visible;
    if (!field.label.empty()) label->Caption = field.label.c_str();
  }
  if (edit == nullptr) return;
  edit->Visible = field.visible;
  if (field.text) edit->Text = field.text->c_str();
  edit->ReadOnly = field.readOnly;
}

// A missing edit reads as an empty string, so a query form built without the control gets empty
// dates.
std::string EditText(const TXPEdit *edit) { return edit != nullptr ? static_cast<std::string>(edit->Text) : std::string(); }

}  // namespace

// --- Refreshes -------------------------------------------------------------------------

void TradePanel::XPButton4Click(TObject *) {
  // Each refresh button does nothing until links_.queries is set.
  if (links_.queries != nullptr) links_.queries->RefreshOrders(true);
}

void TradePanel::XPButton20Click(TObject *) {
  if (links_.queries != nullptr) links_.queries->RefreshTrades(true);
}

void TradePanel::OnPositionRefreshClick(TObject *) {
  if (links_.queries != nullptr) links_.queries->RefreshPositions(true);
}

// --- The queries page ------------------------------------------------------------------

std::string TradePanel::QueryTabCaption() const {
  // Gives an empty caption when the tab control is missing or TabIndex is out of range (for
  // example -1 with no tab selected), so Strings is never indexed out of bounds.
  if (XPTabControl2 == nullptr) return {};
  const int tab = XPTabControl2->TabIndex;
  if (tab < 0 || tab >= XPTabControl2->Tabs->Count) return {};
  return static_cast<std::string>(XPTabControl2->Tabs->Strings[tab]);
}

void TradePanel::XPButton27Click(TObject *) {
  if (links_.queries == nullptr) return;
  QueryForm form;
  form.caption = QueryTabCaption();
  form.startDate = EditText(XPEdit3);
  form.endDate = EditText(XPEdit11);
  // daily is true unless XPRadioButton7 exists and is checked, so without the radio button the
  // form defaults to daily; StatementKindChanged below passes the opposite sense, true when
  // XPRadioButton7 is checked.
  form.daily = XPRadioButton7 == nullptr || !XPRadioButton7->Checked;
  links_.queries->Query(form);
}

void TradePanel::XPTabControl2Change(TObject *) {
  if (links_.queries != nullptr) links_.queries->TabChanged(QueryTabCaption());
}

void TradePanel::XPRadioButton6Click(TObject *) {
  if (links_.queries != nullptr) links_.queries->StatementKindChanged(XPRadioButton7 != nullptr && XPRadioButton7->Checked);
}

void TradePanel::Label27Click(TObject *) {
  // Only the first 31 bytes of the configured text are kept; substr returns a shorter string
  // whole.
  const std::string text = ConfigureMgr::Instance()->GetString(7, "UserInfo", "TradeAD", "").substr(0, 31);
  if (ShowTradeDisclaimer) ShowTradeDisclaimer(text);
}

void TradePanel::ShowTradeStatus(const std::string &text, uint32_t color) { SetLabel(Label15, text, color); }

void TradePanel::ClearQueryMemo() {
  if (XPMemo3 != nullptr) XPMemo3->Lines->Clear();
}

void TradePanel::SetQueryDates(const std::string &start, const std::string &end) {
  if (XPEdit3 != nullptr) XPEdit3->Text = start.c_str();
  if (XPEdit11 != nullptr) XPEdit11->Text = end.c_str();
}

void TradePanel::ApplyQueryTab(const QueryTabSetup &setup) {
  // Two modes: showOtherPage swaps Panel17 for Panel15, focuses it and returns before any date or
  // radio set-up; otherwise Panel17 is shown and filled from the set-up.
  if (setup.showOtherPage) {
    if (Panel17 != nullptr) Panel17->Visible = false;
    if (Panel15 != nullptr) {
      Panel15->Visible = true;
      if (Panel15->CanFocus()) Panel15->SetFocus();
    }
    return;
  }
  if (Panel15 != nullptr) Panel15->Visible = false;
  if (Panel17 != nullptr) Panel17->Visible = true;
  if (XPButtonCFMMC != nullptr) XPButtonCFMMC->Visible = setup.marginCenterVisible;
  ApplyDateField(Label6, XPEdit3, setup.start);
  ApplyDateField(Label16, XPEdit11, setup.end);
  for (TXPRadioButton *button : {XPRadioButton6, XPRadioButton7}) {
    if (button != nullptr) button->Visible = setup.radiosVisible;
  }
  // When the radios show, each tab change resets the kind to XPRadioButton6, so a query sent
  // without touching the radios is daily.
  if (setup.radiosVisible) {
    if (XPRadioButton6 != nullptr) XPRadioButton6->Checked = true;
    if (XPRadioButton7 != nullptr) XPRadioButton7->Checked = false;
  }
  if (setup.hint) ShowQueryStatus(*setup.hint, kTextBlue);
}

void TradePanel::ApplyStatementKind(const StatementKindSetup &setup) {
  // A change of statement kind clears the end date, so a date typed for the other kind is not
  // carried over; the end label comes from the set-up.
  if (XPEdit11 != nullptr) XPEdit11->Text = "";
  if (Label16 != nullptr) Label16->Caption = setup.endLabel.c_str();
  ShowQueryStatus(setup.hint, kTextBlue);
}

// --- Printing the memo -------------------------------------------------------------------

void TradePanel::PrintQueryMemo() {
  if (XPMemo3 == nullptr) return;
  // The modal flag is raised only around the dialog and lowered before printing starts, whether or
  // not the user confirmed.
  host_.SetModalDialogFlags(true);
  TPrintDialog dialog(nullptr);
  dialog.ViewName = "查询";
  const bool ok = dialog.Execute();
  host_.SetModalDialogFlags(false);
  if (!ok) return;
  TPrinter *printer = Printer();
  // Any failure between BeginDoc and EndDoc aborts the job before the message box appears, so no
  // half document is left open.
  try {
    printer->BeginDoc();
    PrintMemoPages(*printer);
    printer->EndDoc();
  } catch (const EPrinter &error) {
    printer->Abort();
    MessageBoxA(host_.HostWindow(), error.Message.c_str(), "提示", MB_OK | MB_ICONERROR);
  } catch (...) {
    printer->Abort();
    MessageBoxA(host_.HostWindow(), kPrintFailedText, "提示", MB_OK | MB_ICONERROR);
  }
}

// The memo's lines down the pages, 宋体 9 pt in black; a line taller than a
// page is cut at the page end.
void TradePanel::PrintMemoPages(TPrinter &printer) {
  HDC dc = printer.Canvas->Handle;
  const int pointsPerInch = 72;
  const int dotsPerInch = 150;
  // The height assumes 150 dots per inch rather than the printer's own resolution: (9*150+36)/72 =
  // 1386/72 = 19 in integer division. The height is negative, so GDI treats it as character height
  // rather than cell height.
  HFONT font = CreateFontA(-(9 * dotsPerInch + pointsPerInch / 2) / pointsPerInch, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                           GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           "宋体");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  std::vector<std::string> lines;
  std::vector<MemoLineExtent> extents;
  for (int i = 0; i < XPMemo3->Lines->Count; ++i) {
    lines.push_back(static_cast<std::string>(XPMemo3->Lines->Strings[i]));
    const std::string &text = lines.back();
    SIZE size{0, 0};
    // Empty lines are measured as one space so they still get a line height, but their width is
    // recorded as 0.
    GetTextExtentPoint32A(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()),
                          &size);
    extents.push_back(MemoLineExtent{text.empty() ? 0 : static_cast<int>(size.cx), static_cast<int>(size.cy)});
  }
  const int width = printer.PageWidth;
  int page = 0;
  // PlanMemoPrint assigns each line a page, a top and a bottom. The inner loop calls NewPage until
  // it reaches the line's page; each new page gives a fresh canvas handle, so the font, colour and
  // background mode are selected again every time.
  for (const PrintedMemoLine &line : PlanMemoPrint(extents, width, printer.PageHeight)) {
    for (; page < line.page; ++page) {
      printer.NewPage();
      dc = printer.Canvas->Handle;
      SelectObject(dc, HGDI(font));
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
    }
    const std::string &text = lines[static_cast<size_t>(line.line)];
    RECT rect{kMemoPrintMargin, line.top, width, line.bottom};
    // DT_WORDBREAK wraps within the rectangle from the margin to the page width, and DT_NOPREFIX
    // prints '&' as itself.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  // The old object is restored into the last page's handle before the font is deleted.
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
}
