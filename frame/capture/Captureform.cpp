/*
 * Runs a full-screen capture over a frozen copy of the screen: FormCreate copies the screen into a
 * memory DC, and FormPaint blits that copy over the whole form. The mouse handlers share the
 * X1..Y2 fields and switch on HasSelection. While it is 0, a press fixes X1 and Y1, each move
 * redraws a not-xor rubber band out to DragPoint, and the release fixes X2 and Y2 and draws a
 * dashed white frame. After that, hovering picks an edge through HitTestEdges, and dragging moves
 * that edge with MoveEdge. A double click cuts the area inside the frame out of the frozen copy,
 * asks for a file through ChooseFile and passes the bytes to capture::WriteCaptureFile.
 */
#include "frame/capture/Captureform.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "frame/capture/CaptureFile.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/PlaceControl.h"

namespace {

constexpr int kEdgeTolerance = 4;
constexpr const char *kNoMemoryText = "内存不足，无法保存图片。  ";
constexpr const char *kCannotWriteText = "无法写入文件，保存图片失败。  ";
constexpr const char *kConvertFailedText = "保存图片失败。  ";
// The folder the save dialog lists first: the program's.
constexpr const char *kStartFolder = ".\\";

}  // namespace

// BuildComponents runs before the handlers are attached, so FormCreate can already use statPanel.
TCaptureDlg::TCaptureDlg(TComponent *AOwner) : TForm(AOwner) {
  Name = "CaptureDlg";
  BorderStyle = bsNone;
  BorderIcons = TBorderIcons{};
  // KeyPreview lets the form see Esc even while a child control has focus.
  KeyPreview = true;
  BuildComponents();
  HasSelection = 0;
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnMouseDown = [this](TObject *sender, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseDown(sender, button, shift, x, y);
  };
  OnMouseMove = [this](TObject *sender, TShiftState shift, int x, int y) { FormMouseMove(sender, shift, x, y); };
  OnMouseUp = [this](TObject *sender, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseUp(sender, button, shift, x, y);
  };
  OnDblClick = [this](TObject *sender) { FormDblClick(sender); };
  DoCreate();
}

// The DC's first object is selected back before the DC is deleted, so Snapshot is no longer
// selected when it is deleted.
TCaptureDlg::~TCaptureDlg() {
  DoDestroy();
  if (snapshotDc_ != nullptr) {
    SelectObject(snapshotDc_, snapshotOld_);
    DeleteDC(snapshotDc_);
  }
  if (Snapshot != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(Snapshot));
}

void TCaptureDlg::BuildComponents() {
  btnOK = PlaceNamed<TButton>(this, this, "btnOK", 0, 0, 75, 25);
  // Modal results 1 and 2 are the same values that FormDblClick and the Esc and right-button
  // handlers set.
  btnOK->ModalResult = 1;
  btnOK->Visible = false;
  btnCancel = PlaceNamed<TButton>(this, this, "btnCancel", 80, 0, 75, 25);
  btnCancel->ModalResult = 2;
  btnCancel->Visible = false;
  statPanel = PlaceNamed<TPanel>(this, this, "statPanel", 0, 0, 590, 70);
  statPanel->Color = clHighlight;
  statPanel->BevelOuter = bvNone;
  statPanel->Font->Color = clWhite;
  statPanel->Font->Height = -12;
  Label1 = PlaceLabel(this, statPanel, "Label1", "按下鼠标左键并移动，可选择截图范围。", 8, 6);
  Label4 = PlaceLabel(this, statPanel, "Label4",
                      "截图框出现后，拖动边框可调整其大小。双击鼠标左键保存图片，按下 “ESC”键或鼠标右键放弃。", 8, 26);
  Label3 = PlaceLabel(this, statPanel, "Label3", "当前鼠标位置：X=", 8, 46);
  pX = PlaceLabel(this, statPanel, "pX", "0", 116, 46);
  Label5 = PlaceLabel(this, statPanel, "Label5", "Y=", 170, 46);
  pY = PlaceLabel(this, statPanel, "pY", "0", 188, 46);
}

void TCaptureDlg::FormCreate(TObject *) {
  TakeSnapshot();
  // The form has the size of the snapshot and starts at 0,0, so form coordinates and snapshot
  // coordinates are the same.
  SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Cursor = crCross;
  statPanel->Left = 0;
  statPanel->Top = 0;
  statPanel->Visible = true;
  PanelCorner = 0;
}

void TCaptureDlg::TakeSnapshot() {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  // Either creation can fail, for example on a large screen with little memory; the branches below
  // keep snapshotDc_ null unless it holds the picture.
  Snapshot = CreateCompatibleBitmap(screen, width, height);
  snapshotDc_ = CreateCompatibleDC(screen);
  if (Snapshot != nullptr && snapshotDc_ != nullptr) {
    // The object the DC held at first is kept so that the destructor can put it back.
    snapshotOld_ = SelectObject(snapshotDc_, reinterpret_cast<HGDIOBJ>(Snapshot));
    BitBlt(snapshotDc_, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  } else if (snapshotDc_ != nullptr) {
    // No picture: the form paints nothing and saving tells the memory ran out.
    DeleteDC(snapshotDc_);
    snapshotDc_ = nullptr;
  }
  ReleaseDC(nullptr, screen);
}

void TCaptureDlg::WndProc(TMessage &Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Reporting the erase as done stops the background from being filled before the snapshot is
    // blitted over it.
    Message.Result = 1;
    return;
  }
  TForm::WndProc(Message);
}

void TCaptureDlg::FormPaint(TObject *) {
  if (snapshotDc_ != nullptr) BitBlt(Canvas->Handle, 0, 0, Width, Height, snapshotDc_, 0, 0, SRCCOPY);
  // The band is drawn again over the fresh picture, so a paint during a drag keeps it on screen.
  DrawRubberBand();
}

// --- Drawing --------------------------------------------------------------------------

void TCaptureDlg::UseBandPen() {
  // Not-xor drawing of the same line twice gives back the pixels that were there, which is how the
  // band and the moving edges are erased.
  Canvas->Pen->Style = psSolid;
  Canvas->Pen->Width = 1;
  Canvas->Pen->Color = clBlack;
  Canvas->Pen->Mode = pmNotXor;
}

void TCaptureDlg::UseFramePen() {
  // The final frame is copied, not xored, so drawing it again does not remove it.
  Canvas->Pen->Style = psDash;
  Canvas->Pen->Width = 2;
  Canvas->Pen->Color = clWhite;
  Canvas->Pen->Mode = pmCopy;
}

void TCaptureDlg::Polyline(std::initializer_list<POINT> points) {
  // The list must not be empty; the first point only moves the pen.
  auto it = points.begin();
  Canvas->MoveTo(it->x, it->y);
  for (++it; it != points.end(); ++it) Canvas->LineTo(it->x, it->y);
  // Lines drawn outside a paint show once the window's DC is given back;
  // a DC kept by the canvas would hide them until the next paint.
  Canvas->FreeHandle();
}

void TCaptureDlg::DrawRubberBand() {
  UseBandPen();
  const POINT d = DragPoint;
  // LineTo leaves out its end pixel, so the first half stops short of the corner (d.x, d.y) and
  // the second half runs one pixel further so that the corner is drawn once.
  Polyline({{X1, Y1}, {d.x, Y1}, {d.x, d.y}});
  Polyline({{X1, Y1}, {X1, d.y}, {d.x + 1, d.y}});
}

// --- Selection ------------------------------------------------------------------------

void TCaptureDlg::NormalizeSelection() {
  // Swaps only the pairs that are reversed. A drag from (100, 50) up-left to (20, 10) swaps both
  // pairs, giving X1=20, Y1=10, X2=100, Y2=50; equal values are left as they are.
  if (X1 > X2 && Y1 > Y2) {
    std::swap(X1, X2);
    std::swap(Y1, Y2);
  }
  if (X1 < X2 && Y1 > Y2) std::swap(Y1, Y2);
  if (X1 > X2 && Y1 < Y2) std::swap(X1, X2);
}

void TCaptureDlg::HitTestEdges(int X, int Y) {
  // The comparisons are strict, so the corner points belong to no edge.
  const bool betweenX = X1 < X && X < X2;
  const bool betweenY = Y1 < Y && Y < Y2;
  // The horizontal edges are tested first. With Y1=100, Y2=106 and Y=103, both are within 4
  // pixels, and the top edge wins.
  if (betweenX && std::abs(Y - Y1) <= kEdgeTolerance) {
    DragMode = 0;
    Cursor = crSizeNS;
  } else if (betweenX && std::abs(Y - Y2) <= kEdgeTolerance) {
    DragMode = 1;
    Cursor = crSizeNS;
  } else if (std::abs(X - X1) <= kEdgeTolerance && betweenY) {
    DragMode = 2;
    Cursor = crSizeWE;
  } else if (std::abs(X - X2) <= kEdgeTolerance && betweenY) {
    DragMode = 3;
    Cursor = crSizeWE;
  } else {
    // Here DragMode keeps the edge the mouse was last on.
    Cursor = betweenX && betweenY ? crSizeAll : crCross;
  }
}

// --- Keys and mouse -------------------------------------------------------------------

void TCaptureDlg::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  // 27 is the Esc key code, and modal result 2 closes the form as cancelled.
  if (Key == 27) ModalResult = 2;
}

void TCaptureDlg::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbRight) {
    ModalResult = 2;
    return;
  }
  // Once the first rectangle exists, a left press no longer starts a new one; the edges are moved
  // by dragging.
  if (Button != mbLeft || HasSelection != 0) return;
  X1 = X;
  Y1 = Y;
  DragPoint = POINT{X, Y};
}

void TCaptureDlg::KeepPanelAwayFrom(int X, int Y) {
  const int halfWidth = Width / 2;
  const int halfHeight = Height / 2;
  // The panel moves to the opposite corner only when the mouse enters the quarter it covers, and
  // PanelCorner stops it from moving again on every later move. A point exactly on a middle line
  // moves it neither way.
  if (X < halfWidth && Y < halfHeight && PanelCorner == 0) {
    statPanel->SetBounds(Width - statPanel->Width, Height - statPanel->Height, statPanel->Width, statPanel->Height);
    PanelCorner = 1;
  } else if (X > halfWidth && Y > halfHeight && PanelCorner == 1) {
    statPanel->SetBounds(0, 0, statPanel->Width, statPanel->Height);
    PanelCorner = 0;
  }
}

// Erases the three sides that touch the moving edge and draws them again
// with the edge at the mouse.
void TCaptureDlg::MoveEdge(int X, int Y) {
  UseBandPen();
  auto sides = [this] {
    switch (DragMode) {
      case 0: Polyline({{X1, Y2}, {X1, Y1}, {X2, Y1}, {X2, Y2}}); break;
      case 1: Polyline({{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}}); break;
      case 2: Polyline({{X2, Y1}, {X1, Y1}, {X1, Y2}, {X2, Y2}}); break;
      default: Polyline({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}); break;
    }
  };
  // The first call erases the sides at the old position and the second draws them at the new one,
  // both with the pen set just above.
  sides();
  switch (DragMode) {
    case 0: Y1 = Y; break;
    case 1: Y2 = Y; break;
    case 2: X1 = X; break;
    default: X2 = X; break;
  }
  sides();
}

void TCaptureDlg::FormMouseMove(TObject *, TShiftState Shift, int X, int Y) {
  KeepPanelAwayFrom(X, Y);
  pX->Caption = std::to_string(X);
  pY->Caption = std::to_string(Y);
  if (HasSelection != 0) HitTestEdges(X, Y);
  // Without the left button held, a move only updates the position readout and the cursor.
  if (!Shift.Contains(ssLeft)) return;
  if (HasSelection == 0) {
    // The band at the old point is erased, the point is moved, and the band is drawn at the new
    // point.
    DrawRubberBand();
    DragPoint = POINT{X, Y};
    DrawRubberBand();
    return;
  }
  // Puts (X1, Y1) back at the top-left before MoveEdge reads the corners, including after an edge
  // has been dragged past the opposite edge.
  NormalizeSelection();
  MoveEdge(X, Y);
}

void TCaptureDlg::FormMouseUp(TObject *, TMouseButton, TShiftState, int X, int Y) {
  Cursor = crCross;
  // A release at the press point, that is a plain click, makes no rectangle.
  if (X == X1 && Y == Y1) return;
  UseFramePen();
  if (HasSelection == 0) {
    X2 = X;
    Y2 = Y;
    // The frame follows DragPoint, the last point the band reached, while X2 and Y2 take the
    // release point.
    Polyline({{X1, Y1}, {DragPoint.x, Y1}, {DragPoint.x, DragPoint.y}, {X1, DragPoint.y}, {X1, Y1}});
    HasSelection = 1;
    NormalizeSelection();
  } else if (DragMode == 0) {
    // For the top edge only its three sides are drawn, at the release row Y. Every other edge
    // redraws the whole frame from the stored corners.
    Polyline({{X1, Y2}, {X1, Y}, {X2, Y}, {X2, Y2}});
  } else {
    Polyline({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}});
  }
}

// --- Saving ---------------------------------------------------------------------------

bool TCaptureDlg::CaptureSelection(std::vector<uint8_t> *bmp) {
  // The frozen picture is what the form shows under the frame; taking it
  // from there keeps the band and the frame out of the file.
  if (snapshotDc_ != nullptr &&
      capture::CaptureBmpBytes(snapshotDc_, X1 + 1, Y1 + 1, X2 - X1 - 1, Y2 - Y1 - 1, bmp))
    return true;
  // Reached when there is no snapshot or when the BMP could not be built. The area tried above
  // starts one pixel inside the frame corner: X1 = 10 and X2 = 110 give 99 columns starting at x =
  // 11.
  MessageBoxA(Handle, kNoMemoryText, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return false;
}

bool TCaptureDlg::ChooseFile(std::string *name, bool *png) {
  for (;;) {
    // A new dialog is made on each round, so declining an overwrite opens the start folder again
    // with an empty name.
    TSaveDialog dialog(this);
    dialog.Title = "保存图片";
    dialog.InitialDir = AnsiString(kStartFolder);
    dialog.FileName = "";
    dialog.Filter = capture::kCaptureFilter;
    dialog.FilterIndex = capture::kPngFilter;
    // ofNoChangeDir leaves the process's current folder unchanged, and kStartFolder is relative to
    // that folder.
    dialog.Options = TOpenOptions{ofHideReadOnly, ofNoChangeDir, ofPathMustExist};
    if (!dialog.Execute()) return false;
    const char *extension = capture::CaptureExtension(dialog.FilterIndex);
    // An unknown type index falls back to .png, and png is true for every index except the BMP
    // one.
    if (extension == nullptr) extension = capture::CaptureExtension(capture::kPngFilter);
    *png = dialog.FilterIndex != capture::kBmpFilter;
    *name = capture::CaptureFileName(dialog.FileName, extension);
    // A name that does not exist yet is accepted at once. An existing name needs a Yes, and No
    // shows the dialog again.
    if (GetFileAttributesA(name->c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    char question[600];
    // snprintf cuts a very long name in the question to fit the 600 bytes.
    std::snprintf(question, sizeof question, "文件 %s 已存在，覆盖吗？  ", name->c_str());
    if (MessageBoxA(Handle, question, "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES) return true;
  }
}

void TCaptureDlg::Save(const std::string &name, bool png, const std::vector<uint8_t> &bmp) {
  // The dialog returns a Windows-form name, which MapPathToHost turns into the host path that the
  // writer opens.
  switch (capture::WriteCaptureFile(MapPathToHost(name.c_str()), bmp, png)) {
    case capture::CaptureWrite::kWritten: break;
    case capture::CaptureWrite::kCannotWrite:
      MessageBoxA(Handle, kCannotWriteText, "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
      break;
    case capture::CaptureWrite::kConvertFailed:
      MessageBoxA(Handle, kConvertFailedText, "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
      break;
  }
}

void TCaptureDlg::FormDblClick(TObject *) {
  // Without a completed rectangle, a double click does nothing.
  if (HasSelection == 0) return;
  if (statPanel->Visible) {
    statPanel->Visible = false;
    // The panel is hidden only once, and the repaint takes it off the screen before the save
    // dialog opens.
    Repaint();
  }
  std::vector<uint8_t> bmp;
  if (!CaptureSelection(&bmp)) return;
  std::string name;
  bool png = true;
  if (!ChooseFile(&name, &png)) return;
  Save(name, png, bmp);
  // The form closes after any write outcome. A failed capture or a cancelled dialog returns
  // earlier and keeps the selection, so the user can double-click again.
  HasSelection = 0;
  ModalResult = 1;
}
