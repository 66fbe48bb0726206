// The page form: construction, opening, resetting and closing a page, and
// what the views and the tree code ask of it.
#include "views/page/Mvmain.h"

#include <algorithm>

#include "core/base/FileIO.h"
#include "core/base/WindowMessages.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"
#include "views/base/Mvchild.h"
#include "views/cmdbox/TranspWnd.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/SkinBorderColors.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PagePaths.h"
#include "views/records/ViewKinds.h"

namespace {

// Page names are used up to 259 characters.
constexpr size_t kPageNameLimit = 259;

// One drag overlay is shared by every page form. DragOverlay replaces it when its window is gone
// or belongs to another main window.
TTranspWnd *overlay_ = nullptr;

// Opens and at once closes the file. A -1 handle means it cannot be read, and PageFileToOpen then
// falls back to the default page.
bool CanOpenForReading(const std::string &path) {
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file == -1) return false;
  FileClose(file);
  return true;
}

}  // namespace

// PageType and PageName are set before HandleNeeded and DoCreate, because FormCreate (reached
// through OnCreate) and PageFileToOpen read them to load the page into the root that NewRoot just
// made. For a non-default page a null name becomes empty, which means the last page used.
TMultiViewMain::TMultiViewMain(TComponent *owner, int pageType, const char *pageName) : TForm(owner) {
  FormStyle = fsMDIChild;
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons{};
  WindowState = wsMaximized;
  Font->Name = "Tahoma";
  Font->Height = -12;
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };

  ReadBorderColors();
  NewRoot();
  PageType = pageType;
  PageName = pageType == kPageDefault ? kDefaultPageName : (pageName != nullptr ? pageName : "");
  DragOverlay();
  HandleNeeded();
  DoCreate();
  Show();
  // Lays the panes out once the form is shown and has a client size.
  FormResize(this);
}

TMultiViewMain::~TMultiViewMain() {
  // DiscardTree clears the pane pointers and the drag state. The loop then ends only as views
  // leave Panes, so destroying a view must take it out of the list.
  DoDestroy();
  DiscardTree();
  // Views that never made it into the tree.
  while (Panes.GetCount() > 0) DestroyView(Panes.GetLast());
}

void TMultiViewMain::CreateParams(TCreateParams &Params) {
  TForm::CreateParams(Params);
  // Drops the sizing frame from the maximized, borderless child window.
  Params.Style &= ~static_cast<DWORD>(WS_THICKFRAME);
}

void TMultiViewMain::ReadBorderColors() {
  const PaneBorderColors colors = ReadSkinBorderColors();
  SubWndBorder = colors.SubWndBorder;
  SubWndBorderInner = colors.SubWndBorderInner;
  ActiveSubWndBorder = colors.ActiveSubWndBorder;
}

PaneBorderColors TMultiViewMain::Colors() const {
  return PaneBorderColors{ActiveSubWndBorder, SubWndBorder, SubWndBorderInner};
}

void TMultiViewMain::NewRoot() {
  // Only overwrites the pointer, so callers discard the previous tree first, as ResetPage does.
  // The root starts at 1 x 1.
  Root = new PaneNode;
  Root->Width = 1;
  Root->Height = 1;
}

TTranspWnd *TMultiViewMain::DragOverlay() {
  MainFrameServices *frame = GetMainFrameServices();
  const HWND main = frame != nullptr ? frame->MainWindow() : nullptr;
  // The overlay's window goes with the main window it was made in.
  if (overlay_ != nullptr && (!overlay_->HandleAllocated() || GetParent(overlay_->Handle) != main)) {
    delete overlay_;
    overlay_ = nullptr;
  }
  if (overlay_ == nullptr && main != nullptr && IsWindow(main)) overlay_ = new TTranspWnd(main);
  return overlay_;
}

// ------------------------------------------------------------ opening

void TMultiViewMain::FormCreate(TObject *) {
  // A blank page gets one pane of kind 0 covering the whole root (ratio 1.0), which is then
  // activated. Every other page type loads a page file.
  if (PageType == kPageBlank) {
    VIEW_ATTR_15 blank;
    blank.Kind = 0;
    if (TMultiViewChild *view = SplitPane(Root, blank, 1.0f, panes::kCutHorizontal)) view->Activate();
    return;
  }
  LoadPageFile(PageFileToOpen().c_str());
}

// The default page type gives the default path. Otherwise the name is cut to 259 characters, or
// replaced by the last page read back when it is empty. If the result is still empty or cannot be
// opened, the default path is used. For example, a named page whose file was deleted opens the
// default page.
std::string TMultiViewMain::PageFileToOpen() const {
  if (PageType == kPageDefault) return kDefaultPagePath;
  std::string name = PageName.substr(0, kPageNameLimit);
  if (name.empty()) name = ReadLastPage();
  if (name.empty() || !CanOpenForReading(name)) return kDefaultPagePath;
  return name;
}

void TMultiViewMain::ResetPage(const char *name, int mode) {
  // Mode 1 skips the auto-save. The drag and pane fields are cleared here too, because DiscardTree
  // returns early when there is no root; DragLastPos is reset only here. FormCreate then fills the
  // new root and FormResize lays it out.
  if (mode != 1) AutoSave();
  DiscardTree();
  NewRoot();
  if (mode == 2) {
    PageType = kPageDefault;
    PageName = kDefaultPageName;
  } else {
    PageType = kPageNamed;
    PageName = name != nullptr ? name : "";
  }
  Dragging = 0;
  DragEdge = 0;
  DragLastPos = 0;
  DragNode = nullptr;
  ActivePane = nullptr;
  ZoomedPane = nullptr;
  FormCreate(this);
  FormResize(this);
}

void TMultiViewMain::AutoSave() {
  MainFrameServices *frame = GetMainFrameServices();
  // Saves in place only (mode 2), and only when the main frame exists and has auto-save on.
  if (frame != nullptr && frame->AutoSavePages()) SavePage(2);
}

// ------------------------------------------------------------ form events

RECT TMultiViewMain::Client() const {
  RECT client{0, 0, 0, 0};
  // Stays an empty rectangle until the window handle exists, so a layout before that works with a
  // size of zero.
  if (HandleAllocated()) GetClientRect(handle_, &client);
  return client;
}

void TMultiViewMain::LayoutPage() { panes::PaneLayout(*this, ZoomedPane).LayoutPage(Root, Client()); }

void TMultiViewMain::LayoutNode(PaneNode *node, bool apply, bool enforce) {
  panes::PaneLayout(*this, ZoomedPane).LayoutNode(node, apply, enforce);
}

void TMultiViewMain::FormResize(TObject *) {
  LayoutPage();
  // FALSE: the background is not erased before the repaint.
  if (HandleAllocated()) InvalidateRect(handle_, nullptr, FALSE);
}

void TMultiViewMain::FormClose(TObject *, TCloseAction &Action) {
  // Saves while the panes still exist, then discards the tree; caFree lets the form free itself.
  AutoSave();
  DiscardTree();
  Action = caFree;
}

void TMultiViewMain::DiscardTree() {
  if (Root == nullptr) return;
  // A drag still holding the capture releases it and hides the feedback overlay before the nodes
  // are deleted.
  if (Dragging != 0) {
    ReleaseCapture();
    if (TTranspWnd *overlay = DragOverlay()) overlay->HideOver();
  }
  PaneNode *root = Root;
  // Root is nulled before the nodes go, so a second DiscardTree returns at once.
  Root = nullptr;
  DeleteTree(root);
  ActivePane = nullptr;
  ZoomedPane = nullptr;
  DragNode = nullptr;
  DragEdge = 0;
  Dragging = 0;
}

void TMultiViewMain::DeleteTree(PaneNode *node) { panes::DeleteTree(node, *this); }

// ------------------------------------------------------------ the views

void TMultiViewMain::AddView(TMultiViewChild *view) { Panes.Add(view); }

void TMultiViewMain::RemoveView(TMultiViewChild *view) {
  // Walks backwards so that RemoveAt does not shift entries not yet visited, and removes every
  // copy of the view.
  for (int i = Panes.GetCount() - 1; i >= 0; --i)
    if (Panes.GetData()[i] == view) Panes.RemoveAt(i, 1);
  if (ActivePane == view) ActivePane = nullptr;
  if (ZoomedPane == view) ZoomedPane = nullptr;
}

int TMultiViewMain::ViewCount() const { return Panes.GetCount(); }

TMultiViewChild *TMultiViewMain::ViewAt(int index) const {
  return index >= 0 && index < Panes.GetCount() ? Panes.GetData()[index] : nullptr;
}

// The LPARAM is used as an address only after it is found in Panes, so the address of a view
// already closed yields null and is never dereferenced.
TMultiViewChild *TMultiViewMain::LiveView(LPARAM param) const {
  const auto *wanted = reinterpret_cast<const TMultiViewChild *>(param);
  if (wanted == nullptr) return nullptr;
  const TMultiViewChild *const *begin = Panes.GetData();
  const TMultiViewChild *const *end = begin + Panes.GetCount();
  return std::find(begin, end, wanted) != end ? const_cast<TMultiViewChild *>(wanted) : nullptr;
}

void TMultiViewMain::MoveView(TMultiViewChild *view, int x, int y, int width, int height) {
  // Moves and shows the view without changing its Z order or activating it.
  SetWindowPos(view->Handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TMultiViewMain::ShowView(TMultiViewChild *view, bool show) {
  ShowWindow(view->Handle, show ? SW_SHOWNA : SW_HIDE);
}

bool TMultiViewMain::IsReady(const TMultiViewChild *view) const { return view->Ready; }

void TMultiViewMain::PostFirstShow(TMultiViewChild *view) {
  PostMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
}

int TMultiViewMain::ViewKind(const TMultiViewChild *view) const { return view->Attr.Kind; }

TMultiViewChild *TMultiViewMain::CreateBlankView(PaneNode *node) {
  return new TMultiViewChild(this, node, nullptr, nullptr);
}

void TMultiViewMain::SetViewNode(TMultiViewChild *view, PaneNode *node) { view->Node = node; }

void TMultiViewMain::DestroyView(TMultiViewChild *view) {
  // History and Data are deleted and nulled before the window is closed and the object deleted.
  delete view->History;
  view->History = nullptr;
  delete view->Data;
  view->Data = nullptr;
  if (view->HandleAllocated()) SendMessageA(view->Handle, WM_CLOSE, 0, 0);
  delete view;
}
