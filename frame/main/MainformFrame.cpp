// The frame of the borderless main window: its size limits, its sizing
// borders and the three rings painted around it.
#include "frame/main/Mainform.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/user/Message.h"
#include "platform/user/Monitor.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"

// Set once the first SC_RESTORE system command has been handled and never cleared; until then the
// minimum tracking size stays at the first size of 640 x 460, and afterwards it drops to 250 x
// 275.
bool RestoredOnce = false;
// Makes the centring SetBounds run only once, on the first WM_GETMINMAXINFO that reaches the
// primary work-area path; a window whose centre is on a secondary monitor does not set it.
bool PlacementDone = false;

namespace mainform_frame {

// The size of the first restored placement, and the minimum tracking size until the first restore.
constexpr int kFirstWidth = 640;
constexpr int kFirstHeight = 460;
// The minimum tracking size once RestoredOnce is set.
constexpr int kSmallWidth = 250;
constexpr int kSmallHeight = 275;
// Width of the sizing border inside the right and bottom edges.
constexpr int kSizingBorder = 4;

// The work area of the monitor under the point when that is not the
// primary one.
bool NonPrimaryWorkArea(POINT point, RECT *work) {
  // With MONITOR_DEFAULTTONULL, a point that is on no monitor gives null, so the caller falls back
  // to the primary work area.
  HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A failed query or the primary monitor also returns false, and *work is left untouched in those
  // cases.
  if (monitor == nullptr || !GetMonitorInfoA(monitor, &info) || (info.dwFlags & MONITORINFOF_PRIMARY) != 0) return false;
  *work = info.rcWork;
  return true;
}

// Halving that rounds towards minus infinity.
int HalfDown(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Picks one of three hit codes from the client y: a negative y (the strip above the client top)
// gives top, and the last kSizingBorder rows give bottom. For example, with height 460, y of 456
// or more is bottom.
LRESULT HitColumn(int y, int height, LRESULT top, LRESULT middle, LRESULT bottom) {
  if (y < 0) return top;
  if (y >= height - kSizingBorder) return bottom;
  return middle;
}

}  // namespace mainform_frame

// Returns true only when it set Message.Result itself; false lets WndProc hand the message on to
// HubMessage and then to TForm.
bool TMFrame::FrameMessage(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETMINMAXINFO: {
      auto *info = reinterpret_cast<MINMAXINFO *>(Message.LParam);
      if (info == nullptr) return false;
      RECT window{};
      GetWindowRect(Handle, &window);
      // The centre of the current window rectangle chooses the monitor, so a window centred on a
      // secondary monitor is maximised into that monitor's work area.
      const POINT centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
      RECT work{};
      if (mainform_frame::NonPrimaryWorkArea(centre, &work)) {
        // The maximised rectangle starts 2 pixels outside the work area on each side. For example,
        // a 1920 x 1040 work area gives 1924 x 1044 at (-2, -2).
        info->ptMaxPosition = POINT{-2, -2};
        info->ptMaxSize = POINT{work.right - work.left + 4, work.bottom - work.top + 4};
        // This path leaves ptMinTrackSize alone and does no first placement.
        Message.Result = 0;
        return true;
      }
      // If the work area cannot be read, the message still counts as handled, with MINMAXINFO
      // unchanged.
      if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        Message.Result = 0;
        return true;
      }
      const int workWidth = work.right - work.left;
      const int workHeight = work.bottom - work.top;
      // Centring example: a work area of 1920 x 1040 at (0, 0) gives left 640 and top 290.
      // HalfDown floors, so a work area 600 wide gives HalfDown(-40) = -20, and HalfDown(-5) is
      // -3, not the truncated -2.
      if (!PlacementDone) {
        PlacementDone = true;
        // The restored rectangle: 640 x 460 in the middle of the work area.
        SetBounds(work.left + mainform_frame::HalfDown(workWidth - mainform_frame::kFirstWidth),
                  work.top + mainform_frame::HalfDown(workHeight - mainform_frame::kFirstHeight),
                  mainform_frame::kFirstWidth, mainform_frame::kFirstHeight);
      }
      info->ptMaxPosition = POINT{-2, -2};
      info->ptMaxSize = POINT{workWidth + 4, workHeight + 4};
      info->ptMinTrackSize = RestoredOnce ? POINT{mainform_frame::kSmallWidth, mainform_frame::kSmallHeight}
                                          : POINT{mainform_frame::kFirstWidth, mainform_frame::kFirstHeight};
      Message.Result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      // A maximised window gets no sizing borders; the default handling decides.
      if (IsZoomed(Handle)) return false;
      // The LPARAM holds signed 16-bit screen coordinates, so points on monitors left of or above
      // the primary one stay negative.
      POINT p{static_cast<int16_t>(LOWORD(Message.LParam)), static_cast<int16_t>(HIWORD(Message.LParam))};
      ::ScreenToClient(Handle, &p);
      // The form's outer Width and Height are compared with client coordinates: x < 0 is the left
      // edge, and x within kSizingBorder of Width is the right edge.
      const int width = Width;
      const int height = Height;
      LRESULT hit = HTCLIENT;
      if (p.x < 0) {
        hit = mainform_frame::HitColumn(p.y, height, HTTOPLEFT, HTLEFT, HTBOTTOMLEFT);
      } else if (p.x < width - mainform_frame::kSizingBorder) {
        hit = mainform_frame::HitColumn(p.y, height, HTTOP, HTNOWHERE, HTBOTTOM);
        // HTNOWHERE serves only as a marker for the middle of the centre column, which is returned
        // unhandled.
        if (hit == HTNOWHERE) return false;  // inside: the form decides
      } else {
        hit = mainform_frame::HitColumn(p.y, height, HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT);
      }
      Message.Result = hit;
      return true;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Handle);
      if (dc == nullptr) return false;
      // Window DC coordinates start at the window's top-left corner. Each pass frames a 1-pixel
      // ring, with its own brush created and deleted, then shrinks the rectangle by one pixel, so
      // the three colours go from outermost to innermost.
      RECT ring{0, 0, Width, Height};
      for (COLORREF colour : {WindowBorderOuter, WindowBorderMiddle, WindowBorderInner}) {
        HBRUSH brush = CreateSolidBrush(colour);
        FrameRect(dc, &ring, brush);
        DeleteObject(HGDI(brush));
        InflateRect(&ring, -1, -1);
      }
      ReleaseDC(Handle, dc);
      Message.Result = 0;
      return true;
    }
    case WM_SYSCOMMAND:
      TForm::WndProc(Message);
      // The flag is set after the default handling has carried out the restore.
      if (Message.WParam == SC_RESTORE) RestoredOnce = true;
      return true;
    default:
      return false;
  }
}
