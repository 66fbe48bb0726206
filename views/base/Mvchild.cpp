/*
 * Implements the base pane view, which also serves as the empty pane. The constructor makes a
 * borderless form, registers it with its page, parents it to the page control, and then creates a
 * command strip with a single zoom button. Most of the ten virtual operations do nothing here and
 * are meant to be overridden. Activation tells the main frame which tool sets to show for the
 * pane's kind. The window procedure tracks hover, activates the pane on a click, keeps the strip
 * in place, and runs the first-show step once. An empty pane paints a hint.
 */
#include "views/base/Mvchild.h"

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "views/base/EmptyPaneHint.h"
#include "views/base/MainFrameServices.h"
#include "views/base/NewPaneData.h"
#include "views/base/ViewPage.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFlags.h"
#include "views/records/RecordSettings.h"
#include "views/records/ViewKinds.h"

// Each constructor takes the current value and then adds 16, so the first three views get the tags
// 1, 17 and 33.
int32_t ViewIdCounter = 1;

namespace {

// WS_CLIPCHILDREN keeps the pane's own painting off the command strip, which is a child window of
// the pane.
constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

// Charts, the quote table and the option board get the view-and-period tools and send their
// instrument to order entry when activated.
bool HasViewTools(uint16_t kind) {
  return IsChartKind(kind) || kind == kViewQuoteTable || kind == kViewOptionBoard;
}

}  // namespace

TMultiViewChild::TMultiViewChild(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history,
                                 MVCDATA_16 *data)
    : TForm(page->PageControl()) {
  BuildMenu();
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons{};
  Font->Name = "Tahoma";
  Font->Height = -11;
  PopupMenu = MVCPM1;
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };
  SetBounds(0, 0, 0, 0);
  // CreateParams reads this flag, so it must be set before the window handle is made.
  visible_ = true;

  Page = page;
  Node = node;
  // A null history or record is replaced by a new one. The header notes that the pane keeps
  // ownership of both.
  History = history != nullptr ? history : new EArray<VIEW_ATTR_15>(20);
  Data = data != nullptr ? data : NewPaneData();
  Linked = Data->Linked != 0;
  Attr.LoadUiProperty();
  // The loaded UI property overwrites the Property that NewPaneData copied from the K-line
  // defaults.
  Data->Property = Attr.Property;
  // Kind 0 marks the pane as empty: TakesEvents stays false and FormPaint draws the hint.
  Attr.Kind = 0;
  ViewId = ViewIdCounter;
  ViewIdCounter += 16;

  page->AddView(this);
  Parent = page->PageControl();
  // The handle must exist before the strip is built, because the strip's constructor creates its
  // window only when PaneWindow gives a parent.
  HandleNeeded();
  const int32_t buttons[] = {kCmdZoom};
  CmdBox = new TMVCmdBox(this, buttons, 1);
  CmdBox->UpdateColors();
  CmdBox->Redraw();
}

// FormClose may already have deleted and nulled CmdBox, and deleting null does nothing, so there
// is no double free.
TMultiViewChild::~TMultiViewChild() {
  delete CmdBox;
  CmdBox = nullptr;
  Page->RemoveView(this);
}

void TMultiViewChild::CreateParams(TCreateParams &Params) {
  TForm::CreateParams(Params);
  // The whole style is replaced by the child style. WS_VISIBLE is dropped while visible_ is false.
  Params.Style = visible_ ? kPaneStyle : kPaneStyle & ~WS_VISIBLE;
  Params.ExStyle = 0;
}

// --------------------------------------------------------------- the ten operations

int32_t TMultiViewChild::NotifyEvent(int32_t, STKPTR, int32_t, int32_t) { return 0; }

void TMultiViewChild::PrintView() {}

void TMultiViewChild::AfterShow() {}

// The strip re-reads its colours and re-renders its bitmap, and then the pane itself is repainted.
void TMultiViewChild::ApplyColors() {
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
  Invalidate();
}

void TMultiViewChild::CollectSubscriptions(EArray<STKMS> *) {}

void TMultiViewChild::OnActivate() {}

void TMultiViewChild::OnDeactivate() {}

void TMultiViewChild::UpdateMenuCaptions() {}

// Without a main frame this does nothing. Otherwise Attr.Instrument is passed with 1.
void TMultiViewChild::SendToOrderEntry() {
  if (MainFrameServices *frame = GetMainFrameServices()) frame->SetOrderPanelFromQuote(Attr.Instrument, 1);
}

void TMultiViewChild::SyncToolbar() {
  if (MainFrameServices *frame = GetMainFrameServices()) frame->ReleasePeriodTools();
}

void TMultiViewChild::StoreLiveState(MVCDATA_16 &) {}

// --------------------------------------------------------------- activation

void TMultiViewChild::Activate() {
  // An already active chart re-sends its instrument, and charts and rankings take the focus. An
  // inactive pane first becomes the page's active pane and then shows its tools. KeyRouterPaused
  // is cleared on both paths.
  const uint16_t kind = Attr.Kind;
  if (IsActive) {
    if (IsChartKind(kind)) SendToOrderEntry();
    if (IsChartKind(kind) || kind == kViewRanking) SetFocus();
  } else {
    Page->SetActivePane(this);
    ShowToolsFor(kind);
    SyncToolbar();
    if (HasViewTools(kind)) SendToOrderEntry();
  }
  KeyRouterPaused = false;
}

// Each tool set is shown or hidden by kind, so an empty pane (kind 0) hides them all. For example,
// kViewQuoteTable shows the block menu and the view-and-period tools and hides the rest.
void TMultiViewChild::ShowToolsFor(uint16_t kind) {
  MainFrameServices *frame = GetMainFrameServices();
  if (frame == nullptr) return;
  frame->ShowViewTools(kind == kViewKLine, MainFrameServices::kAnalysisTools);
  frame->ShowViewTools(kind == kViewQuoteTable, MainFrameServices::kBlockMenu);
  frame->ShowDrawingToolsItem(kind == kViewKLine);
  frame->UpdateLineToolBox(kind == kViewKLine);
  frame->ShowViewTools(HasViewTools(kind), MainFrameServices::kViewAndPeriodTools);
}

void TMultiViewChild::TakeOverPane(const TMultiViewChild &old) {
  ViewId = old.ViewId;
  Linked = old.Linked;
}

HWND TMultiViewChild::PaneWindow() const { return handle_; }

HWND TMultiViewChild::PageWindow() const { return Page->PageWindow(); }

// The receiver of a pane command casts lParam back to this view.
LPARAM TMultiViewChild::PaneCommandParam() const { return reinterpret_cast<LPARAM>(this); }

void TMultiViewChild::ActivatePane() { Activate(); }

// A pane is a child window: the focus goes to it without making it the
// library's active form.
void TMultiViewChild::SetFocus() {
  if (HandleAllocated()) ::SetFocus(Handle);
}

// --------------------------------------------------------------- window procedure

void TMultiViewChild::WndProc(TMessage &Message) {
  // A mouse move asks for a leave notice only once per entry. WM_MOUSELEAVE clears Hovering so
  // that the next entry asks again. Every case except the first-show message falls through to the
  // form's handling.
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      if (!Hovering) {
        Hovering = true;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle, HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      break;
    case WM_LBUTTONDOWN:
      Activate();
      break;
    case WM_MOUSELEAVE:
      Hovering = false;
      break;
    case WM_MOVE:
    case WM_SIZE:
      PlaceCmdBox();
      break;
    case kMsgPaneFirstShow:
      // Ready makes the first-show step run only once. The message is answered here and never
      // reaches the form.
      if (!Ready) FirstShow();
      Message.Result = 0;
      return;
    default:
      break;
  }
  TForm::WndProc(Message);
}

void TMultiViewChild::PlaceCmdBox() {
  if (CmdBox == nullptr) return;
  RECT client;
  GetClientRect(Handle, &client);
  // The strip sits flush right and one pixel down. Its constructor used an inset of 3, so the
  // first move or size shifts it to this spot.
  CmdBox->MoveTo(client.right - CmdBox->StripWidth(), client.top + 1);
}

void TMultiViewChild::FirstShow() {
  // Ready is set first so that a repeated first-show message arriving during the redraw below is
  // ignored.
  Ready = true;
  RECT none{0, 0, 0, 0};
  RedrawWindow(Page->PageWindow(), &none, nullptr, RDW_FRAME | RDW_UPDATENOW);
  for (int i = Page->ViewCount() - 1; i >= 0; --i) {
    TMultiViewChild *other = Page->ViewAt(i);
    // Pending paints of the other panes are flushed, last to first.
    if (other != this && other != nullptr && other->HandleAllocated()) UpdateWindow(other->Handle);
  }
  AfterShow();
  // The rebuild is posted, so the main window handles it after the current message.
  if (MainFrameServices *frame = GetMainFrameServices())
    PostMessageA(frame->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// --------------------------------------------------------------- form events

void TMultiViewChild::FormClose(TObject *, TCloseAction &Action) {
  delete CmdBox;
  CmdBox = nullptr;
  // The library frees the form. The strip has already been freed above.
  Action = caFree;
}

void TMultiViewChild::FormPaint(TObject *) {
  // Only the empty pane paints the hint. Views with a kind paint themselves.
  if (Attr.Kind != 0) return;
  HDC dc = Canvas->Handle;
  // The pane's font is selected for the hint, and the previous font is put back afterwards.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Font->Handle)));
  RECT client = ClientRect();
  PaintEmptyPaneHint(dc, client.right, client.bottom);
  SelectObject(dc, old);
}

// The hint is laid out from the client size, so a resize repaints the whole pane.
void TMultiViewChild::FormResize(TObject *) { Invalidate(); }
