// The screen capture dialog: a borderless form over the whole screen that
// shows the picture of the screen taken when it was made. The user drags a
// rectangle, may move each of its edges, and double-clicks to save what lies
// inside the frame as a PNG or BMP file; Esc or the right button leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TCaptureDlg : public TForm {
 public:
  explicit TCaptureDlg(TComponent *AOwner);
  ~TCaptureDlg() override;

  TButton *btnOK = nullptr;      // invisible, modal result 1
  TButton *btnCancel = nullptr;  // invisible, modal result 2
  TPanel *statPanel = nullptr;   // the instructions and the mouse position
  TLabel *Label1 = nullptr;
  TLabel *Label4 = nullptr;
  TLabel *Label3 = nullptr;
  TLabel *pX = nullptr;
  TLabel *Label5 = nullptr;
  TLabel *pY = nullptr;

  // The picture of the screen (screen size, compatible with the screen).
  HBITMAP Snapshot = nullptr;
  // 0: the instruction panel sits at the top-left corner; 1: bottom-right.
  int32_t PanelCorner = 0;
  // The selection in form (= screen) coordinates; x1, y1 is first the press
  // point.
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // 0 until the first rectangle is completed.
  int32_t HasSelection = 0;
  // The last mouse point while the first rectangle is drawn.
  POINT DragPoint{0, 0};
  // The edge moved while the left button is held: 0 top, 1 bottom, 2 left,
  // 3 right.
  uint8_t DragMode = 0;

  void FormCreate(TObject *Sender);
  void FormPaint(TObject *Sender);
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormDblClick(TObject *Sender);

  // Copies the whole screen into Snapshot.
  void TakeSnapshot();
  // The band from (x1, y1) to the drag point with a not-xor pen: drawn twice
  // it leaves the picture as it was.
  void DrawRubberBand();
  // Makes (x1, y1) the top-left corner and (x2, y2) the bottom-right one.
  void NormalizeSelection();
  // Which edge the mouse is on (4 pixels either side): sets DragMode and
  // the cursor.
  void HitTestEdges(int X, int Y);

 protected:
  // The paint covers the whole form: the background is never erased.
  void WndProc(TMessage &Message) override;

 private:
  void BuildComponents();
  void KeepPanelAwayFrom(int X, int Y);
  void MoveEdge(int X, int Y);
  void UseBandPen();
  void UseFramePen();
  void Polyline(std::initializer_list<POINT> points);
  // The saved area's BMP bytes; false (after telling the user) when memory
  // ran out.
  bool CaptureSelection(std::vector<uint8_t> *bmp);
  // Asks for the file until a name is settled; false when cancelled.
  bool ChooseFile(std::string *name, bool *png);
  void Save(const std::string &name, bool png, const std::vector<uint8_t> &bmp);

  HDC snapshotDc_ = nullptr;
  HGDIOBJ snapshotOld_ = nullptr;
};
