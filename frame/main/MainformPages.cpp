// The main window's side of pages: the page menu "导入页面", the page
// pop-up, the page bar and its painting, the page commands (new, save,
// save as, manager, auto-save, start page, page cycle) and the last-page
// file.
#include <cstring>
#include <string>
#include <string_view>

#include "core/base/FileIO.h"
#include "core/config/Configure.h"
#include "frame/main/MainformMenuHost.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/pages/PageBarPaint.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "frame/pages/PageSteps.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "quotetable/Smtkb/Smtkb.h"
#include "views/base/Mvchild.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PagePaths.h"
#include "views/pageindex/PageIndex.h"
#include "views/pageindex/Pagemanager.h"
#include "views/pageindex/PageTable.h"

namespace mainform_pages {

// PageOther's caption after a new blank page, which FillPageMenus receives as selection -2.
constexpr const char *kMyPages = "我的页面";
constexpr const char *kEmptyPane = "请先指定空白窗口的内容。";
// The selected user page's name is cut by GbkCutLength to this many bytes before it becomes
// PageCaption.
constexpr size_t kPageCaptionBytes = 28;
// Only the first 13 system pages get bar buttons; any further system page goes to the menus like a
// user page.
constexpr int kPageButtons = 13;

TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, const std::string &caption, intptr_t tag,
                   TNotifyEvent onClick) {
  auto *item = new TMenuItem(owner);
  item->Caption = caption;
  item->Tag = tag;
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

// Names and paths are fixed-size char arrays that may lack a terminator, so strnlen bounds each
// read.
std::string EntryName(const CPageData &entry) {
  return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}
std::string EntryPath(const CPageData &entry) {
  return std::string(entry.path, strnlen(entry.path, sizeof entry.path));
}

bool Readable(const std::string &path) { return PathAccess(path.c_str(), 4) == 0; }

// Besides kDefaultPageName, the default page's path is also matched, GBK-aware and
// case-insensitively.
bool IsDefaultPageName(const std::string &name) {
  return name == kDefaultPageName || GbkEqualNoCase(name, "..\\Cfg\\Default.ppg");
}

}  // namespace mainform_pages

void TMFrame::ConnectPages() {
  using namespace mainform_pages;
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->Name = "PopupMenu2";
  PageBar->ShowHint = false;
  // The bar paints the captions itself; the skin's button size holds for
  // every button, whatever its caption.
  PageBar->ShowCaptions = false;
  PageBar->Wrapable = true;
  // The bar paints itself and every button in PaintPageBar, so each button's own default drawing
  // is turned off below.
  PageBar->OnAdvancedCustomDraw = [this](TToolBar *, const RECT &rect, TCustomDrawStage stage, bool &draw) {
    PageBarAdvancedCustomDraw(rect, stage, draw);
  };
  PageBar->OnAdvancedCustomDrawButton = [](TToolBar *, TToolButton *, TCustomDrawState, TCustomDrawStage,
                                           TTBCustomDrawFlags &, bool &draw) { draw = false; };
  // The five page commands are enabled and routed to their handlers here.
  for (TMenuItem *item : {N10, N12, N19, N53, N17}) item->Enabled = true;
  N10->OnClick = [this](TObject *sender) { N10Click(sender); };
  N12->OnClick = [this](TObject *sender) { N12Click(sender); };
  N19->OnClick = [this](TObject *sender) { N19Click(sender); };
  N53->OnClick = [this](TObject *sender) { N53Click(sender); };
  N17->OnClick = [this](TObject *sender) { N17Click(sender); };
}

// Returns a reference, so callers can write to it: SmartKB's field when SmartKB exists, otherwise
// the frame's own. It holds a 0-based table index, and OpenPageClick(nullptr) adds 1 to it.
int &TMFrame::PendingPage() { return SmartKB != nullptr ? SmartKB->PendingPage : pendingPage_; }

// A bar whose buttons are narrower than they are high is laid out vertically. This decides where
// the PageOther pop-up opens.
bool TMFrame::PageBarTall() const { return PageBar->ButtonWidth < PageBar->ButtonHeight; }

// ---------------------------------------------------------------- the menus

void TMFrame::FillPageMenus(int selection) {
  using namespace mainform_pages;
  // selection is a 1-based page number. -1 asks to look up the last-page file, and -2 marks a new
  // blank page.
  const PageTable &table = ThePageTable();
  N8->Clear();
  PopupMenu2->Items->Clear();
  if (selection == -1) {
    const std::string last = ReadLastPage();
    // Only a stored path longer than 10 characters is looked up. A hit at index 4 gives selection
    // 5; a miss leaves -1, so nothing gets checked.
    const int found = last.size() > 10 ? table.FindPath(last) : -1;
    if (found >= 0) selection = found + 1;
  }
  AddItem(this, PopupMenu2->Items, "新建页面(&N)", 0, [this](TObject *sender) { N10Click(sender); });
  AddItem(this, PopupMenu2->Items, "另存页面(&E)", 0, [this](TObject *sender) { N19Click(sender); });
  AddItem(this, PopupMenu2->Items, "-", 0, nullptr);
  int used = 0;
  bool buttonCurrent = false;
  // Skipped entries still use up their number, so a number is always its table index plus 1, which
  // is what OpenPageClick expects.
  for (int i = 0; i < table.Count(); ++i) {
    const std::string path = EntryPath(table[i]);
    if (path.empty()) continue;
    const int number = i + 1;
    const std::string name = EntryName(table[i]);
    // Each button's Tag carries its page number. Every user page, and each system page past the
    // 13th, goes into both N8 and the pop-up.
    if (used < kPageButtons && IsSystemPagePath(path)) {
      TToolButton *button = PageButtons[used++];
      button->Caption = name;
      button->Tag = number;
      button->Visible = true;
      button->Down = number == selection;
      buttonCurrent = buttonCurrent || number == selection;
      if (used < kPageButtons) PageButtons[used]->Invalidate();
      continue;
    }
    auto open = [this](TObject *sender) { OpenPageClick(sender); };
    TMenuItem *item = AddItem(this, N8, name, number, open);
    TMenuItem *popupItem = AddItem(this, PopupMenu2->Items, name, number, open);
    // Only the selected page is checked, and its name becomes PageCaption, drawn on Panel3.
    if (number != selection) continue;
    item->Checked = true;
    popupItem->Checked = true;
    PageCaption = name.substr(0, GbkCutLength(name, kPageCaptionBytes));
    Panel3->Invalidate();
  }
  // Buttons left over are hidden with Tag -1, so they never match a page number.
  for (int i = used; i < kPageButtons; ++i) {
    PageButtons[i]->Tag = -1;
    PageButtons[i]->Down = false;
    PageButtons[i]->Visible = false;
  }
  // When no button holds the current page, PageOther stands for it and gets Tag 1. Example:
  // selection 5 on a user page named X leaves PageOther down, captioned X, with Tag 1. A blank
  // page (-2) shows 我的页面 instead.
  if (!buttonCurrent) PageOther->Caption = selection == -2 ? std::string(kMyPages) : PageCaption;
  PageOther->Down = !buttonCurrent;
  PageOther->Tag = buttonCurrent ? 0 : 1;
  PageOther->Invalidate();
}

// ------------------------------------------------------------- opening pages

bool TMFrame::RefuseEmptyPane() {
  // Panes are scanned from the last one. The first whose ViewKind is 0 shows the notice and
  // refuses; with no page there is nothing to refuse.
  if (CurrentPage == nullptr) return false;
  for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) {
    TMultiViewChild *view = CurrentPage->Panes.GetAt(i);
    if (view != nullptr && CurrentPage->ViewKind(view) == 0) {
      MessageBoxA(Handle, mainform_pages::kEmptyPane, "提示", MB_TOPMOST | MB_ICONINFORMATION);
      return true;
    }
  }
  return false;
}

// Only an unnamed page prompts. The method returns false only when the user chose to save and an
// empty pane blocked it; any other answer lets the caller go on.
bool TMFrame::AskToSavePage() {
  if (CurrentPage == nullptr || !CurrentPage->PageName.empty()) return true;
  if (MessageBoxA(Handle, "是否保存当前页面？", "确认", MB_TOPMOST | MB_ICONQUESTION | MB_YESNO) != IDYES) return true;
  if (RefuseEmptyPane()) return false;
  CurrentPage->SavePage(0);
  return true;
}

void TMFrame::OpenPageClick(TObject *Sender) {
  using namespace mainform_pages;
  auto *button = dynamic_cast<TToolButton *>(Sender);
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  // A sender of any other type is ignored. A null sender means the page to open is
  // PendingPage()+1, so PendingPage 4 opens table entry 4 as page 5.
  if (Sender != nullptr && button == nullptr && item == nullptr) return;
  if (CurrentPage == nullptr) return;
  const int p = Sender != nullptr ? static_cast<int>(Sender == button ? button->Tag : item->Tag) : PendingPage() + 1;
  const PageTable &table = ThePageTable();
  // Page 0 is the default page; an out-of-range p gives an empty path.
  const std::string path = p > 0 && p <= table.Count() ? EntryPath(table[p - 1]) : std::string();
  // The page on screen: a system page is read again, a user page stays.
  if (!path.empty() && GbkEqualNoCase(CurrentPage->PageName, path)) {
    if (IsSystemPagePath(path)) CurrentPage->ResetPage(path.c_str(), kPageNamed);
    // A menu pick leaves PageOther down, and a re-pressed button stays down.
    if (item != nullptr) {
      PageOther->Down = true;
    } else if (button != nullptr && !button->Down) {
      button->Down = true;
    }
    return;
  }
  // Asking for the default page while it is already shown only restores PageOther.
  if (p == 0 && CurrentPage->PageName == kDefaultPageName) {
    PageOther->Down = true;
    return;
  }
  // The save prompt comes after the same-page checks, so reopening the current page never asks.
  if (!AskToSavePage()) return;
  bool matched = false;
  // Only the button whose Tag equals p goes down. If none matches, PageOther holds the page and
  // gets Tag 1.
  for (TToolButton *b : PageButtons) {
    const bool mine = b->Tag == p;
    b->Down = mine;
    matched = matched || mine;
  }
  PageOther->Down = !matched;
  PageOther->Tag = matched ? 0 : 1;
  if (p == 0) {
    CurrentPage->ResetPage(nullptr, kPageDefault);
    BuildPageMenu(0);
    WriteLastPage(kDefaultPageName);
  } else if (path.empty() || !Readable(path)) {
    for (int i = N8->Count - 1; i >= 0; --i)
      if (N8->Items[i]->Tag == p) delete N8->Items[i];
    LoadPageIndex();
    MessageBoxA(Handle, "指定的页面不存在。", "提示", MB_TOPMOST | MB_ICONERROR);
  } else {
    CurrentPage->ResetPage(path.c_str(), kPageNamed);
    BuildPageMenu(p);
    WriteLastPage(path);
  }
  // When no button matched, PageOther shows PageCaption.
  if (!matched) PageOther->Caption = PageCaption;
  PageOther->Invalidate();
}

void TMFrame::SysPageClick(TToolButton *button) {
  if (button == nullptr) return;
  // Pressing PageOther goes through PageOtherClick with the cursor position, converted to bar
  // coordinates once the bar has a handle.
  if (button != PageOther) {
    OpenPageClick(button);
    return;
  }
  POINT point{};
  GetCursorPos(&point);
  if (PageBar->HandleAllocated()) ::ScreenToClient(PageBar->Handle, &point);
  PageOtherClick(point);
}

void TMFrame::PageOtherClick(POINT barPoint) {
  using namespace mainform_pages;
  const RECT bounds = PageOther->BoundsRect();
  const bool tall = PageBarTall();
  // The pop-up opens on a click in the drop zone, while PageOther holds the current page (Tag 1),
  // or while it reads 我的页面. It opens to the right of a vertical bar and below the button
  // otherwise.
  if (InPageDropZone(bounds, barPoint, tall) || PageOther->Tag == 1 || PageOther->Caption() == kMyPages) {
    POINT at = tall ? POINT{static_cast<LONG>(PageBar->Width), bounds.top} : POINT{bounds.left, bounds.bottom};
    if (PageBar->HandleAllocated()) ::ClientToScreen(PageBar->Handle, &at);
    // A chosen item runs its own handler. On cancel, PageOther's down state is restored from its
    // Tag.
    if (TMenuItem *chosen = MenuHost().TrackPopup(PopupMenu2->Items, at, Handle)) {
      if (chosen->OnClick) chosen->OnClick(chosen);
      return;
    }
    PageOther->Down = PageOther->Tag == 1;
    PageBar->Invalidate();
    return;
  }
  // PageOther names the user page opened last while a system page is on
  // screen: that page opens again.
  const PageTable &table = ThePageTable();
  const std::string caption = PageOther->Caption;
  // The first user page whose name equals PageOther's caption is reopened through PendingPage. If
  // no name matches, the click does nothing.
  for (int i = 0; i < table.Count(); ++i) {
    const std::string path = EntryPath(table[i]);
    if (path.empty() || IsSystemPagePath(path) || EntryName(table[i]) != caption) continue;
    PendingPage() = i;
    OpenPageClick(nullptr);
    return;
  }
}

// Holding Shift, which makes GetKeyState negative, cycles backwards.
void TMFrame::ToolButton23Click(TObject *) { CyclePage(GetKeyState(VK_SHIFT) < 0); }

void TMFrame::CyclePage(bool backwards) {
  const PageTable &table = ThePageTable();
  if (table.Count() == 0) return;
  // An unnamed page, or no page, counts as index -1 for CyclePageIndex.
  const int current =
      CurrentPage != nullptr && !CurrentPage->PageName.empty() ? table.FindPath(CurrentPage->PageName) : -1;
  PendingPage() = CyclePageIndex(current, table.Count(), backwards);
  OpenPageClick(nullptr);
}

// Opens the last page on record, or kStartPagePath when there is none, as a blank-kind page.
void TMFrame::ToolButton4Click(TObject *) {
  if (CurrentPage == nullptr || !AskToSavePage()) return;
  std::string path = ReadLastPage();
  if (path.empty()) path = kStartPagePath;
  CurrentPage->ResetPage(path.c_str(), kPageBlank);
  BuildPageMenu(-1);
}

// -------------------------------------------------------------- the commands

void TMFrame::N10Click(TObject *) {
  if (!AskToSavePage()) return;
  TMultiViewMain *old = CurrentPage;
  // The new page is made before the old one is closed and deleted, so CurrentPage never points at
  // a page being torn down.
  CurrentPage = new TMultiViewMain(this, kPageBlank, nullptr);
  if (old != nullptr) {
    if (old->HandleAllocated()) SendMessageA(old->Handle, WM_CLOSE, 0, 0);
    delete old;
  }
  BuildPageMenu(-2);
}

void TMFrame::N12Click(TObject *) {
  if (CurrentPage == nullptr || RefuseEmptyPane()) return;
  // The default page is saved with the same argument N19Click (save as) uses; any other page is
  // saved with 0.
  CurrentPage->SavePage(mainform_pages::IsDefaultPageName(CurrentPage->PageName) ? 1 : 0);
}

void TMFrame::N19Click(TObject *) {
  if (CurrentPage == nullptr || RefuseEmptyPane()) return;
  CurrentPage->SavePage(1);
}

void TMFrame::N53Click(TObject *) {
  TPageMngr manager(this);
  manager.PrepareManagementMode(CurrentPage != nullptr ? CurrentPage->PageName : std::string());
  // Both flags stay raised for exactly the modal run of the manager. The index is saved and the
  // menus rebuilt only when the manager reports a change.
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  manager.ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  if (!manager.Changed) return;
  SavePageIndex();
  BuildPageMenu(-1);
}

void TMFrame::N17Click(TObject *) {
  N17->Checked = !N17->Checked;
  // Stored as 1 or 0 under Parameter/AutoSavePage, matching the new check state.
  ConfigureMgr::Instance()->SetInt(mainform_config::kSettingIni, "Parameter", "AutoSavePage", N17->Checked ? 1 : 0);
}

// -------------------------------------------------------------- the painting

void TMFrame::PageBarAdvancedCustomDraw(const RECT &rect, TCustomDrawStage stage, bool &defaultDraw) {
  // Only the pre-paint stage draws. The whole bar is painted off-screen and copied once, with
  // default drawing off.
  if (stage != cdPrePaint) return;
  defaultDraw = false;
  HDC target = PageBar->Canvas->Handle;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, HGDI(bitmap));
  // Shifting the origin lets PaintPageBar draw in bar coordinates. For example, with a rect top of
  // 30, bar point (0,30) lands on bitmap row 0. The origin is reset so that BitBlt reads from the
  // bitmap's corner.
  SetWindowOrgEx(memory, rect.left, rect.top, nullptr);
  PaintPageBar(memory, rect);
  SetWindowOrgEx(memory, 0, 0, nullptr);
  BitBlt(target, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
  // The old bitmap is selected back before the bitmap is deleted.
  SelectObject(memory, oldBitmap);
  DeleteObject(HGDI(bitmap));
  DeleteDC(memory);
}

void TMFrame::PaintPageBar(HDC dc, const RECT &rect) {
  // The bar's font is selected so the captions are drawn in it; the old font is restored at the
  // end.
  HGDIOBJ oldFont = SelectObject(dc, HGDI(static_cast<HFONT>(PageBar->Font->Handle)));
  toolbarpaint::PaintGradient(dc, rect, PageBarTop, PageBarBottom);
  TToolButton *hotButton = PageBar->HotButton();
  for (int i = 0; i < PageBar->ButtonCount; ++i) {
    TToolButton *button = PageBar->Buttons[i];
    if (!button->Visible) continue;
    // Hidden buttons are skipped. A button is drawn highlighted when it is down or under the
    // mouse.
    DrawPageButton(dc, button, button->Down || button == hotButton);
  }
  SelectObject(dc, oldFont);
}

void TMFrame::DrawPageButton(HDC dc, TToolButton *button, bool hot) {
  PageButtonLook look;
  look.rect = button->BoundsRect();
  look.tall = PageBarTall();
  look.hot = hot;
  // Only PageOther is drawn as a drop-down button.
  look.dropDown = button == PageOther;
  look.caption = button->Caption;
  const PageBarColors colors{PageBarTop,       PageBarBottom, PageBarSelectedTop, PageBarSelectedBottom,
                             PageBarNormalTop, PageBarText,   PageBarHotText,     CtrlBorder};
  DrawPageButtonLook(dc, look, colors);
}
