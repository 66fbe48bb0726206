// The F10 view's text: showing a page, clicked links, copy, save as and
// printing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/SafeFiles.h"
#include "info/F10Layout.h"
#include "info/F10form.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ShellApi.h"
#include "views/helpers/PrintNotice.h"
#include "views/helpers/ViewFlags.h"

namespace {

constexpr char kErrorCaption[] = "错误";
constexpr char kLinkTooLong[] = "链接地址太长。  ";
constexpr char kNoBrowser[] = "无法启动浏览器。  ";
constexpr char kSaveFailed[] = "文件保存失败。  ";
// Margins are in printer pixels: 200 at the left, at the top and at the bottom, and also
// subtracted twice from the page width for the dash line.
constexpr int kPrintMargin = 200;
// The print font height is worked out for 150 dpi: 9 points gives -(9 * 150 / 72) = -18, because
// integer division drops the 0.75.
constexpr int kPrinterDpi = 150;
constexpr int kPrintPoints = 9;
// The ownership notice's cell height (PrintNotice.h) and the gap below it.
constexpr int kNoticeAdvance = 58;

// The lines of a text: split at CR LF (and a lone LF); a final line break
// starts no further line.
std::vector<std::string_view> TextLines(std::string_view text) {
  // Traced: "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; an empty text gives no
  // lines; a CR at the very end of the text is dropped too. The views point into text, so text
  // must outlive them.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = next;
  }
  return lines;
}

// An empty line is measured as one space so that it still has the font's height; its width is then
// set to 0.
SIZE Extent(HDC dc, std::string_view line) {
  SIZE size{};
  GetTextExtentPoint32A(dc, line.empty() ? " " : line.data(), line.empty() ? 1 : static_cast<int>(line.size()),
                        &size);
  if (line.empty()) size.cx = 0;
  return size;
}

// Prints the lines from the page's top margin on, starting a new page when
// a line's advance would pass the bottom margin; a line that is taller than
// a page by itself is printed alone at the top of a page and cut there.
void PrintLines(TPrinter &printer, const std::vector<std::string> &lines, int y) {
  HDC dc = printer.Canvas->Handle;
  const int pageWidth = printer.PageWidth;
  const int bottom = printer.PageHeight - kPrintMargin;
  for (const std::string &line : lines) {
    const SIZE size = Extent(dc, line);
    int next = f10layout::PrintAdvance(y, size.cx, size.cy, pageWidth);
    // Only a line below the top margin moves to a new page. At the top, a line that is too tall is
    // printed anyway, so the loop always moves on.
    if (next > bottom && y > kPrintMargin) {
      printer.NewPage();
      y = kPrintMargin;
      next = f10layout::PrintAdvance(y, size.cx, size.cy, pageWidth);
    }
    TextOutA(dc, kPrintMargin, y, line.data(), static_cast<int>(line.size()));
    y = next;
  }
}

// A line of dashes as wide as the printable width.
std::string DashLine(HDC dc, int pageWidth) {
  std::string dashes;
  while (Extent(dc, dashes + "-").cx <= pageWidth - 2 * kPrintMargin) dashes += '-';
  return dashes;
}

}  // namespace

void ShowF10Content(TTextForm *view) {
  // On failure the pane is emptied, so the previous page's text does not stay under the new title.
  if (view->LoadContent()) {
    view->RichEdit1->Text = F10Converter().Text();
  } else {
    view->RichEdit1->Text = "";
  }
}

// ------------------------------------------------------------------ links

void TTextForm::WndProc(TMessage &Message) {
  // Only EN_LINK notifications from this view's text pane are taken here; a null LParam or a pane
  // with no window yet goes straight to the base class.
  if (Message.Msg == WM_NOTIFY && Message.LParam != 0 && RichEdit1->HandleAllocated()) {
    const auto *link = reinterpret_cast<const ENLINK *>(Message.LParam);
    if (link->nmhdr.hwndFrom == RichEdit1->Handle && link->nmhdr.code == EN_LINK) {
      // Only a left-button press opens the link. Other mouse messages over a link are still
      // answered here with 0, which lets the rich edit process them as usual.
      if (link->msg == WM_LBUTTONDOWN) LinkClicked(*link);
      Message.Result = 0;
      return;
    }
  }
  TChildView::WndProc(Message);
}

void TTextForm::LinkClicked(const ENLINK &link) {
  // The buffer holds kLongLink characters, so ranges of that length or longer are refused; a
  // shorter range leaves room for the terminating null that EM_GETTEXTRANGE writes.
  if (link.chrg.cpMax - link.chrg.cpMin >= f10layout::kLongLink) {
    MessageBoxA(Handle, kLinkTooLong, kErrorCaption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  char text[f10layout::kLongLink] = {};
  TEXTRANGEA range{link.chrg, text};
  RichEdit1->Perform(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  const std::string address = f10layout::LinkAddress(text);
  // ShellExecuteA signals success with a value above 32; an empty address or any lower value falls
  // through to the browser error.
  if (!address.empty() &&
      reinterpret_cast<intptr_t>(ShellExecuteA(Handle, "open", address.c_str(), nullptr, nullptr, SW_SHOWDEFAULT)) > 32)
    return;
  MessageBoxA(Handle, kNoBrowser, kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// ------------------------------------------------------------------ copy and save

void TTextForm::N1Click(TObject *) {
  // A selection is copied as it is. With none, the whole text is copied and the selection is then
  // collapsed to the start, so the pane looks unchanged.
  if (RichEdit1->SelLength > 0) {
    RichEdit1->CopyToClipboard();
    return;
  }
  RichEdit1->SelectAll();
  RichEdit1->CopyToClipboard();
  RichEdit1->SelStart = 0;
  RichEdit1->SelLength = 0;
}

void TTextForm::N2Click(TObject *) {
  // The flag stays raised for the whole run of the dialog and is dropped whether or not a file was
  // chosen.
  ModalDialogOpen = true;
  const bool chosen = SaveDialog1->Execute();
  ModalDialogOpen = false;
  if (!chosen) return;
  if (!SaveText(f10layout::SaveFileName(SaveDialog1->FileName)))
    MessageBoxA(Handle, kSaveFailed, kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

bool TTextForm::SaveText(const std::string &path) const {
  // Every line is written with CR LF, so lone LF breaks come out as CR LF and a final break
  // appears once; an empty text gives an empty file.
  const AnsiString text = RichEdit1->Text;
  std::string out;
  out.reserve(text.size() + 2);
  for (std::string_view line : TextLines(text)) {
    out.append(line);
    out.append("\r\n");
  }
  return WriteFileReplacing(path.c_str(), out.data(), out.size());
}

// ------------------------------------------------------------------ printing

void TTextForm::PrintView() {
  ModalDialogOpen = true;
  const bool chosen = PrintDialog1->Execute();
  ModalDialogOpen = false;
  if (!chosen) return;
  // The lines are copied into owned strings before the job starts, because the views from
  // TextLines point into this local text.
  const AnsiString text = RichEdit1->Text;
  std::vector<std::string> lines;
  for (std::string_view line : TextLines(text)) lines.emplace_back(line);
  TPrinter &printer = *Printer();
  try {
    printer.BeginDoc();
    TCanvas &canvas = *printer.Canvas;
    canvas.Font->Name = "宋体";
    canvas.Font->Height = -(kPrintPoints * kPrinterDpi / 72);
    canvas.Font->Color = clBlack;
    HDC dc = canvas.Handle;
    SetBkMode(dc, TRANSPARENT);
    // The ownership notice goes at the top-left margin, and the text starts kNoticeAdvance below
    // it, at 258. The dash line is measured after the print font is set, so it matches the printed
    // width.
    PrintOwnershipNotice(dc, kPrintMargin, kPrintMargin);
    lines.insert(lines.begin(), DashLine(dc, printer.PageWidth));
    PrintLines(printer, lines, kPrintMargin + kNoticeAdvance);
    printer.EndDoc();
  } catch (const EPrinter &e) {
    // A failure during an open job aborts the job before the error is shown.
    if (printer.Printing) printer.Abort();
    MessageBoxA(Handle, e.Message.c_str(), kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
}
