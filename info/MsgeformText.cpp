// TMsgForm's text pane: its keys and clicks, links, copy, save as, and the
// printing of the text or of the list.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "info/InfoFiles.h"
#include "info/Msgeform.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"
#include "views/helpers/ViewFlags.h"

namespace msgeform_text {

constexpr LONG kLinkLimit = 512;
constexpr DWORD kDoubleClickMs = 300;
constexpr int kMargin = 200;
constexpr char kError[] = "错误";

// The last left click in a text pane of any news view; 0 none.
DWORD lastTextClick = 0;

// The last path component holds no '.': ".txt" goes after it.
std::string WithTextExtension(std::string name) {
  const size_t slash = name.find_last_of("\\/");
  const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos) name += ".txt";
  return name;
}

std::string JoinLines(TStrings *lines) {
  std::string text;
  for (int i = 0; i < lines->Count; ++i) {
    text += std::string(lines->Strings[i]);
    text += "\r\n";
  }
  return text;
}

// The line's advance: the extra lines a long line would need, as the
// printer's text does not wrap.
int Advance(TCanvas *canvas, const std::string &line, int pageWidth) {
  const SIZE size = canvas->TextExtent(line.empty() ? " " : line);
  const int usable = std::max(pageWidth - kMargin, 1);
  return static_cast<int>((size.cx / usable + 1.2) * size.cy);
}

// Page 1's head: the ownership line and a dash line under it.
int PrintHead(TCanvas *canvas, int pageWidth, int y) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::string owner = "版权所有 (C) " + std::to_string(now.wYear) + " 青岚星图";
  canvas->TextOut(kMargin, y, owner);
  y += Advance(canvas, owner, pageWidth);
  const std::string dashes(80, '-');
  canvas->TextOut(kMargin, y, dashes);
  return y + Advance(canvas, dashes, pageWidth);
}

}  // namespace msgeform_text

void TMsgForm::RichEdit1KeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_ESCAPE || Key == VK_RETURN) {
    Key = 0;
    N8Click(RichEdit1);
  }
}

void TMsgForm::RichEdit1MouseDown(TObject *, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  Activate();
  DWORD now = GetTickCount();
  if (now == 0) now = 1;
  const DWORD last = msgeform_text::lastTextClick;
  if (last != 0 && now - last < msgeform_text::kDoubleClickMs) {
    msgeform_text::lastTextClick = 0;
    N8Click(RichEdit1);
    return;
  }
  msgeform_text::lastTextClick = now;
}

// A link goes to the desktop's browser once, when it is a web address.
void TMsgForm::OpenLink(const ENLINK &link) {
  if (link.msg != WM_LBUTTONDOWN) return;
  if (link.chrg.cpMax - link.chrg.cpMin >= msgeform_text::kLinkLimit) {
    MessageBoxA(Handle, "链接地址太长。  ", msgeform_text::kError, MB_TOPMOST | MB_ICONWARNING);
    return;
  }
  std::vector<char> text(static_cast<size_t>(std::max<LONG>(link.chrg.cpMax - link.chrg.cpMin, 0)) + 1, '\0');
  TEXTRANGEA range{link.chrg, text.data()};
  RichEdit1->Perform(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  const std::string target = WebLinkTarget(text.data());
  if (target.empty() || !IsSafeWebAddress(target) || !StartSafeOpener(target))
    MessageBoxA(Handle, "无法启动浏览器。  ", msgeform_text::kError, MB_TOPMOST | MB_ICONERROR);
}

void TMsgForm::N3Click(TObject *) {
  const TColor colour = RichEdit1->Font->Color;
  RichEdit1->Font->Color = clBlack;
  if (RichEdit1->SelLength > 0) {
    RichEdit1->CopyToClipboard();
  } else {
    RichEdit1->SelectAll();
    RichEdit1->CopyToClipboard();
    RichEdit1->SelStart = 0;
    RichEdit1->SelLength = 0;
  }
  RichEdit1->Font->Color = colour;
}

// Whole lines, each ended by CR LF; a file that cannot be written says so.
void TMsgForm::N4Click(TObject *) {
  if (!SaveDialog1->Execute()) return;
  const std::string name = msgeform_text::WithTextExtension(SaveDialog1->FileName);
  const std::string text = msgeform_text::JoinLines(RichEdit1->Lines);
  if (!ReplaceFileAtomically(name.c_str(), text.data(), text.size()))
    MessageBoxA(Handle, "文件保存失败。  ", msgeform_text::kError, MB_TOPMOST | MB_ICONERROR);
}

void TMsgForm::PrintView() {
  ModalDialogOpen = true;
  const bool chosen = PrintDialog1->Execute();
  ModalDialogOpen = false;
  if (!chosen) return;
  TPrinter *printer = Printer();
  try {
    TCanvas *canvas = printer->Canvas;
    printer->BeginDoc();
    canvas->Font->Name = "宋体";
    canvas->Font->Size = 9;
    canvas->Font->Color = clBlack;
    canvas->Brush->Style = bsClear;
    const int width = printer->PageWidth;
    const int height = printer->PageHeight;
    const int y = msgeform_text::PrintHead(canvas, width, msgeform_text::kMargin);
    if (RichEdit1->Visible) {
      PrintText(canvas, height, width, y);
    } else {
      PrintList(canvas, height, width, y);
    }
    printer->EndDoc();
  } catch (const EPrinter &e) {
    if (printer->Printing) printer->Abort();
    MessageBoxA(Handle, e.Message.c_str(), msgeform_text::kError, MB_TOPMOST | MB_ICONERROR);
  }
}

// The text's lines with page breaks; a line taller than a page goes alone
// on a page, cut at its bottom.
void TMsgForm::PrintText(TCanvas *canvas, int pageHeight, int pageWidth, int y) {
  using msgeform_text::kMargin;
  TStrings *lines = RichEdit1->Lines;
  const int bottom = pageHeight - kMargin;
  for (int i = 0; i < lines->Count; ++i) {
    const std::string line = lines->Strings[i];
    const int next = y + msgeform_text::Advance(canvas, line, pageWidth);
    if (next > bottom && y > kMargin) {
      Printer()->NewPage();
      y = kMargin;
      --i;
      continue;
    }
    canvas->TextOut(kMargin, y, line);
    y = next;
  }
}

// The list from its first shown line, on one page.
void TMsgForm::PrintList(TCanvas *canvas, int pageHeight, int pageWidth, int y) {
  using msgeform_text::kMargin;
  TStrings *items = NewsList->Items;
  for (int i = std::max(0, static_cast<int>(NewsList->TopIndex)); i < items->Count; ++i) {
    const std::string line = items->Strings[i];
    const int next = y + msgeform_text::Advance(canvas, line, pageWidth);
    if (next > pageHeight - kMargin) break;
    canvas->TextOut(kMargin, y, line);
    y = next;
  }
}
