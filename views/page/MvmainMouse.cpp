// The page's window procedure: the split cursors over pane edges, the
// splitter drag with its XOR feedback on the overlay, the messages the
// page answers itself, keys for the active pane, and the pane commands.
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"
#include "views/base/Mvchild.h"
#include "views/cmdbox/TranspWnd.h"
#include "views/page/DragFeedback.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneNode.h"
#include "views/page/SplitterDrag.h"

namespace {

// The overlay's DC with the white XOR pen selected, for one step.
class FeedbackDC {
 public:
  // A DC is taken only when the overlay exists with an allocated handle, and the XOR pen only when
  // there is a DC; otherwise Get returns null.
  explicit FeedbackDC(TTranspWnd *overlay)
      : window_(overlay != nullptr && overlay->HandleAllocated() ? overlay->Handle() : nullptr),
        dc_(window_ != nullptr ? GetDC(window_) : nullptr) {
    if (dc_ != nullptr) pen_ = new panes::XorFeedbackPen(dc_);
  }
  // The pen is destroyed while the DC is still held, and the DC is released afterwards.
  ~FeedbackDC() {
    delete pen_;
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  FeedbackDC(const FeedbackDC &) = delete;
  FeedbackDC &operator=(const FeedbackDC &) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  panes::XorFeedbackPen *pen_ = nullptr;
};

// Left and right edges give crHSplit, top and bottom give crVSplit, and 0 (no edge) gives
// crDefault.
TCursor CursorForEdge(int edge) {
  if (edge == kSideLeft || edge == kSideRight) return crHSplit;
  if (edge == kSideTop || edge == kSideBottom) return crVSplit;
  return crDefault;
}

// Keeps the low 32 bits of lParam, which carry x in the low half and y in the high half, as
// PackedX and PackedY read them.
int32_t PackedPos(LPARAM lParam) { return static_cast<int32_t>(static_cast<uint32_t>(lParam)); }

}  // namespace

// A message either page handler claims goes no further; all others reach the form.
void TMultiViewMain::WndProc(TMessage &Message) {
  if (HandlePageMessage(Message) || HandlePaneCommand(Message)) return;
  TForm::WndProc(Message);
}

bool TMultiViewMain::HandlePageMessage(TMessage &Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased, so nothing is erased before FormPaint fills the client
      // itself.
      Message.Result = 1;
      return true;
    case WM_SYSCOMMAND: {
      // The low four bits of the command are masked off before comparing; restore and minimize are
      // swallowed.
      const WPARAM command = Message.WParam & 0xFFF0;
      if (command == SC_RESTORE || command == SC_MINIMIZE) return true;
      return false;
    }
    case WM_KEYDOWN:
      // The key is posted to the active pane and still passed on to the form.
      if (ActivePane != nullptr && ActivePane->HandleAllocated())
        PostMessageA(ActivePane->Handle, WM_KEYDOWN, Message.WParam, Message.LParam);
      return false;
    case WM_MOUSEMOVE:
      // Mouse messages are handled here and still reach the form.
      MouseMoved(Message.WParam, PackedPos(Message.LParam));
      return false;
    case WM_LBUTTONDOWN:
      LeftButtonDown(PackedPos(Message.LParam));
      return false;
    case WM_LBUTTONUP:
      if (Dragging != 0) LeftButtonUp();
      return false;
    default:
      return false;
  }
}

// ------------------------------------------------------------ cursor and drag

void TMultiViewMain::MouseMoved(WPARAM keys, int32_t pos) {
  // Nothing happens while a pane is zoomed. A drag moves only when the left button is the sole key
  // flag, so a drag with Shift or Ctrl held does not move the splitter.
  if (ZoomedPane != nullptr || Root == nullptr) return;
  if (keys == MK_LBUTTON && DragEdge != 0) {
    DragSplitter(DragNode, DragEdge, pos, DragLastPos);
    return;
  }
  // While dragging, the cursor is left as it is.
  if (Dragging != 0) return;
  int edge = 0;
  HitTestEdge(Root, pos, &edge);
  Cursor = CursorForEdge(edge);
  ::SetCursor(CursorHandle(Cursor == crDefault ? crArrow : Cursor));
}

// A press starts a drag only on a pane edge. The overlay is shown before the first line is drawn
// on its DC, and capture keeps mouse messages coming after the pointer leaves the window.
void TMultiViewMain::LeftButtonDown(int32_t pos) {
  if (ZoomedPane != nullptr || Dragging != 0 || Root == nullptr) return;
  int edge = 0;
  PaneNode *node = HitTestEdge(Root, pos, &edge);
  if (node == nullptr) return;
  ShowOverlay();
  DrawDragLine(node, edge, pos);
  Dragging = 1;
  SetCapture(handle_);
  DragLastPos = pos;
  DragEdge = edge;
  DragNode = node;
}

void TMultiViewMain::LeftButtonUp() {
  // The last line goes before the overlay: nothing beneath is repainted.
  if (DragNode != nullptr && DragEdge != 0) DrawDragLine(DragNode, DragEdge, DragLastPos);
  if (TTranspWnd *overlay = DragOverlay()) overlay->HideOver();
  // The page is laid out only once, on release, from the ratios the drag left in the tree.
  LayoutPage();
  InvalidateRect(handle_, nullptr, FALSE);
  // The drag state is reset before capture is released.
  DragLastPos = 0;
  DragEdge = 0;
  DragNode = nullptr;
  Dragging = 0;
  ReleaseCapture();
}

// Passes a DC only while a drag is under way; node, edge and lastPos are the page's drag fields,
// passed by reference.
int TMultiViewMain::DragSplitter(PaneNode *&node, int &edge, int32_t pos, int32_t &lastPos) {
  FeedbackDC dc(Dragging != 0 ? DragOverlay() : nullptr);
  return panes::DragSplitter(node, edge, pos, lastPos, ZoomedPane != nullptr, *this, dc.Get());
}

// The page's client origin is converted into the main window's client coordinates, so the overlay
// covers exactly the page's client area. If the overlay or the frame is missing, nothing is shown.
void TMultiViewMain::ShowOverlay() {
  TTranspWnd *overlay = DragOverlay();
  MainFrameServices *frame = GetMainFrameServices();
  if (overlay == nullptr || frame == nullptr) return;
  POINT origin{0, 0};
  ::ClientToScreen(handle_, &origin);
  ::ScreenToClient(frame->MainWindow(), &origin);
  const RECT client = Client();
  overlay->ShowOver(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
}

// Drawing with the XOR pen toggles the line: LeftButtonDown draws it once, and LeftButtonUp draws
// it again at DragLastPos to remove it.
void TMultiViewMain::DrawDragLine(PaneNode *node, int edge, int32_t pos) {
  FeedbackDC dc(DragOverlay());
  panes::DrawFeedbackLine(dc.Get(), panes::FeedbackLineFor(*node, edge, pos));
}
