// TTechForm: the chart's side of drawing: a press places an anchor of a new
// drawing, picks a placed one up or drops it; moves carry it; the pointer
// shape and the handles follow the drawings under the pointer; the drawing
// menu deletes one or all of them or edits one's properties. Every
// completed change is saved to the drawing file at once.
#include <algorithm>
#include <cstring>

#include "chart/Drawline/Drawline.h"
#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmDraw.h"
#include "platform/user/Cursor.h"
#include "platform/user/MessageBox.h"
#include "views/base/MainFrameServices.h"

namespace techfm_line_edit {

// Palette codes that are commands, not drawing types.
constexpr int kDeleteTool = 18;
constexpr int kDeleteAllTool = 19;
constexpr int kCycleTableTool = 28;

constexpr const char *kHintCaption = "提示";
constexpr const char *kRegressionPaneText = "线性回归带和回归通道只能在主图上绘制。  ";
constexpr const char *kRegressionChartText =
    "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ";
constexpr const char *kDeleteAllCaption = "确认";
constexpr const char *kDeleteAllText = "删除该品种当前周期上的所有自画线吗？  ";

// The palette's chosen tool while the palette exists, else -1.
int PaletteTool(MainFrameServices *host) {
  return host != nullptr && host->HasLineToolBox() ? host->ChosenLineTool() : -1;
}

void ReleaseTool(MainFrameServices *host) {
  if (host != nullptr) host->ReleaseLineTool();
}

// Tools a press may start outside the area of the visible bars.
bool StartsAnywhere(int tool) {
  return tool == kLineTwoPoint || tool == kLineSegment || tool == kLineParallel || tool == kLineGannFan ||
         tool == kLineSpeedResistance;
}

// Whether an indicator name (a fixed field, not always ended) is one of the
// bar charts a regression may be drawn on, in any case.
bool IsBarChartName(const char (&name)[16]) {
  const size_t length = strnlen(name, sizeof name);
  for (const char *wanted : {"K", "BAR", "TWR"}) {
    if (std::strlen(wanted) != length) continue;
    bool same = true;
    for (size_t i = 0; i < length && same; ++i) {
      const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
      same = c == wanted[i];
    }
    if (same) return true;
  }
  return false;
}

// Drawings whose derived levels are recomputed and the screen recomposed on
// every carried move, and those kept inside the plot by their first anchor.
bool IsLevelSet(int type) { return type == kLineGolden || type == kLinePercent || type == kLineComplexPercent; }
bool KeptByFirstAnchor(int type) {
  return type == kLineFibCycle || (type >= kLineText && type <= kLineBottomRightArrow) ||
         (type >= kLineHorizontal && type <= kLineBisectorDown);
}

}  // namespace techfm_line_edit

int TTechForm::HitLine(int x, int y, int32_t &answer) const {
  for (uint32_t i = 0; i < LineCount; ++i) {
    answer = Lines[i]->HitTest(x, y);
    if (answer != -1) return static_cast<int>(i);
  }
  answer = -1;
  return -1;
}

void TTechForm::DeleteLine(uint32_t slot) {
  if (slot >= LineCount) return;
  delete Lines[slot];
  for (uint32_t i = slot; i + 1 < LineCount; ++i) Lines[i] = Lines[i + 1];
  --LineCount;
  Lines[LineCount] = nullptr;
  SelectedLine = LineCount;
}

// ------------------------------------------------------------------ press

bool TTechForm::LinePress(int pane, int x, int y) {
  namespace te = techfm_line_edit;
  const int tool = te::PaletteTool(GetMainFrameServices());
  const bool command = tool == te::kDeleteTool || tool == te::kDeleteAllTool || tool == te::kCycleTableTool;
  CreationTool = command ? -1 : tool;
  if (CreationTool == -1) {
    if (LineCount == 0) return false;
    if (LineEditState == 0) return PickUpLine(x, y, tool == te::kDeleteTool);
    if (LineEditState == 2) {
      DropLine(x, y);
      return true;
    }
    return false;
  }
  if (LineCount >= static_cast<uint32_t>(kTechMaxLines)) return false;
  if (!RegressionRefused(pane)) PlaceLineAnchor(pane, x, y);
  return true;
}

// A press on a placed drawing picks it up (the info window and cursor bar
// go), or with the delete tool deletes it; false when no drawing is hit.
bool TTechForm::PickUpLine(int x, int y, bool deleting) {
  namespace te = techfm_line_edit;
  int32_t answer = -1;
  const int slot = HitLine(x, y, answer);
  if (slot < 0) return false;
  SelectedLine = static_cast<uint32_t>(slot);
  if (deleting) {
    DeleteLine(SelectedLine);
    AppendLineRecords();
    te::ReleaseTool(GetMainFrameServices());
    RedrawScreen(true);
    CursorIndex = kCursorArrow;
    return true;
  }
  if (Panel2 != nullptr && Panel2->Visible) {
    if (CursorBarOn) {
      DrawCrossHair(static_cast<HDC>(nullptr));
      CursorBarOn = false;
      CursorBar = -1;
      DrawPaneTitles(nullptr, true);
    }
    Panel2->Visible = false;
  }
  TLine *line = Lines[SelectedLine];
  CursorIndex = static_cast<uint32_t>(answer) == kLineBodyHit ? kCursorHand2 : kCursorDrag;
  line->ActiveIndex = static_cast<uint32_t>(answer);
  techfm_draw::WindowDc dc(Handle);
  line->MouseDown(x, y, dc);
  LineEditState = 2;
  return true;
}

// The press that drops a carried drawing; a drawing that reports itself
// placed is saved.
void TTechForm::DropLine(int x, int y) {
  if (SelectedLine < LineCount) {
    TLine *line = Lines[SelectedLine];
    {
      techfm_draw::WindowDc dc(Handle);
      line->MouseDown(x, y, dc);
    }
    if (line->State == 1) {
      AppendLineRecords();
      SelectedLine = LineCount;
      LineEditState = 0;
    }
  } else {
    LineEditState = 0;
  }
  CursorIndex = kCursorHand;
  RedrawScreen(true);
}

// The regression tools draw only on pane 0 of a chart without overlays
// whose main indicator is K, BAR or TWR; elsewhere a message says so and
// the press ends.
bool TTechForm::RegressionRefused(int pane) {
  namespace te = techfm_line_edit;
  if (CreationTool != kLineRegressionZone && CreationTool != kLineRegressionChannel) return false;
  const char *refused = nullptr;
  if (pane != 0) {
    refused = te::kRegressionPaneText;
  } else if (Overlays != nullptr || PaneIndex[0] == nullptr || !te::IsBarChartName(PaneIndex[0]->name)) {
    refused = te::kRegressionChartText;
  }
  if (refused == nullptr) return false;
  MessageBoxA(Handle, refused, te::kHintCaption, MB_ICONINFORMATION | MB_TOPMOST);
  return true;
}

// The press of a chosen tool: the drawing in the selected slot (made there
// first when the slot is empty) takes its next anchor. A drawing that gives
// up is removed and the tool released; a completed one is saved and the
// tool released.
void TTechForm::PlaceLineAnchor(int pane, int x, int y) {
  namespace te = techfm_line_edit;
  MainFrameServices *host = GetMainFrameServices();
  if (SelectedLine >= static_cast<uint32_t>(kTechMaxLines)) return;
  bool made = false;
  if (Lines[SelectedLine] == nullptr) {
    Lines[SelectedLine] = CreateLineByType(CreationTool);
    if (Lines[SelectedLine] == nullptr) return;
    // The slot is the next free one: SelectedLine equals LineCount here.
    SelectedLine = LineCount++;
    made = true;
  }
  TLine *line = Lines[SelectedLine];
  SetLineContext(line, pane);
  POINT point{x, y};
  if (ClampToPlot(line->Context, point, false) && !te::StartsAnywhere(line->TypeCode)) {
    // Nothing placed: a drawing made by this press goes again.
    if (made) DeleteLine(SelectedLine);
    return;
  }
  int placed = 0;
  {
    techfm_draw::WindowDc dc(Handle);
    placed = line->MouseDown(x, y, dc);
  }
  if (placed == 0) {
    DeleteLine(SelectedLine);
    LineEditState = 0;
    CursorIndex = kCursorArrow;
    te::ReleaseTool(host);
    SetFocus();
    return;
  }
  LineEditState = 1;
  if (line->State == 1) {
    te::ReleaseTool(host);
    CursorIndex = kCursorArrow;
    AppendLineRecords();
    SelectedLine = LineCount;
    LineEditState = 0;
  } else {
    CursorIndex = kCursorCross;
  }
}

// ------------------------------------------------------------------ move

void TTechForm::LineMove(int x, int y) {
  namespace te = techfm_line_edit;
  if (SelectedLine >= LineCount) return;
  TLine *line = Lines[SelectedLine];
  RECT allowed = line->Context.PlotRect;
  if (LineEditState == 2 && line->DragMode == 2) {
    const LinePoint &a = line->Anchors[0];
    if (te::KeptByFirstAnchor(line->TypeCode)) {
      allowed.left += line->DragX - a.X;
      if (a.Y < line->DragY) {
        allowed.top += line->DragY - a.Y;
      } else {
        allowed.bottom -= a.Y - line->DragY;
      }
    } else {
      const LinePoint &b = line->Anchors[line->AnchorCount > 1 ? 1 : 0];
      const int minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X);
      const int minY = std::min(a.Y, b.Y), maxY = std::max(a.Y, b.Y);
      if (minX < line->DragX) allowed.left += line->DragX - minX;
      if (line->DragX < maxX) allowed.right -= maxX - line->DragX;
      if (minY < line->DragY) allowed.top += line->DragY - minY;
      if (line->DragY < maxY) allowed.bottom -= maxY - line->DragY;
    }
  }
  ClipCursorToControlRect(this, &allowed);
  CarryLine(line, x, y);
  ClipCursorToControlRect(this, nullptr);
}

// One step of a drawing that is placed or carried: level sets, cycles,
// texts and arrows recompose the screen; the others move their XOR image.
void TTechForm::CarryLine(TLine *line, int x, int y) {
  namespace te = techfm_line_edit;
  const int type = line->TypeCode;
  if ((te::IsLevelSet(type) || type == kLineFibCycle) && line->State != 0) {
    if (line->State == 2) {
      if (line->DragMode == 2) {
        line->MoveBy(x, y);
      } else if (line->DragMode == 1 && line->ActiveIndex < line->AnchorCount) {
        LinePoint &anchor = line->Anchors[line->ActiveIndex];
        anchor.Mark = 2;
        anchor.X = x;
        anchor.Y = y;
      }
    }
    if (type == kLineGolden) line->CalcGoldenLevels(line->Anchors[0], line->Anchors[1]);
    if (type == kLinePercent) line->CalcPercentLevels(line->Anchors[0], line->Anchors[1]);
    if (type == kLineComplexPercent) line->CalcComplexPercentLevels(line->Anchors[0], line->Anchors[1]);
    RedrawScreen(true);
    return;
  }
  if (line->IsMark()) {
    line->MoveBy(x, y);
    RedrawScreen(true);
    return;
  }
  techfm_draw::WindowDc dc(Handle);
  line->MouseMove(x, y, dc);
}

// ------------------------------------------------------------------ hover

// A chosen tool shows the cross; else the first drawing under the pointer
// shows its handles and sets the shape, and drawings missed on the way lose
// theirs.
void TTechForm::LineHover(int x, int y) {
  namespace te = techfm_line_edit;
  const int tool = te::PaletteTool(GetMainFrameServices());
  if (tool != -1 && tool != te::kDeleteTool) {
    CursorIndex = kCursorCross;
    return;
  }
  for (uint32_t i = 0; i < LineCount; ++i) {
    TLine *line = Lines[i];
    const int32_t answer = line->HitTest(x, y);
    const uint8_t shown = answer == -1 ? 0 : 1;
    if (line->ShowHandles != shown) {
      line->ShowHandles = shown;
      ToggleHandles(line);
    }
    if (answer == -1) continue;
    if (tool == te::kDeleteTool) {
      CursorIndex = kCursorRubber;
    } else if (static_cast<uint32_t>(answer) == kLineBodyHit) {
      CursorIndex = line->State == 2 ? kCursorHand2 : kCursorHand;
    } else {
      CursorIndex = kCursorDrag;
    }
    return;
  }
}

// The handles of a placed drawing appear or vanish on the window as a
// composition would show them: the composition draws them from the
// drawing's flag, and XOR drawn twice leaves nothing, so the window need
// not be composed again on every change under the pointer.
void TTechForm::ToggleHandles(TLine *line) {
  if (line->State != 1 || line->IsMark() || Canvas.GetHandle() == nullptr) return;
  techfm_draw::WindowDc dc(Handle);
  const int saved = GetROP2(dc);
  for (int i = 0; i < line->AnchorCount && i < kLineMaxAnchors; ++i)
    line->DrawHandleAt(POINT{line->Anchors[i].X, line->Anchors[i].Y}, dc, line->Context.PlotRect);
  SetROP2(dc, saved);
}

// ------------------------------------------------------------------ the drawing menu

void TTechForm::FormContextPopup(TObject *, POINT MousePos, bool &Handled) {
  Handled = true;
  const POINT screen = ClientToScreen(MousePos);
  int32_t answer = -1;
  const int slot = HitLine(MousePos.x, MousePos.y, answer);
  if (slot < 0) {
    PopupContextMenu(screen.x, screen.y);
    return;
  }
  DelLine->Tag = slot;
  DelPopMenu->Popup(screen.x, screen.y);
}

void TTechForm::DelLineClick(TObject *) {
  const auto slot = DelLine->Tag;
  if (slot < 0 || static_cast<uint32_t>(slot) >= LineCount) return;
  DeleteLine(static_cast<uint32_t>(slot));
  LineEditState = 0;
  AppendLineRecords();
  RedrawScreen(true);
  CursorIndex = kCursorArrow;
}

void TTechForm::A1Click(TObject *) {
  namespace te = techfm_line_edit;
  if (MessageBoxA(Handle, te::kDeleteAllText, te::kDeleteAllCaption, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
    return;
  DestroyLines();
  SelectedLine = 0;
  LineEditState = 0;
  AppendLineRecords();
  RedrawScreen(true);
  CursorIndex = kCursorArrow;
}

// The dialog's colour, and its stamps moved onto the chart's bars: the
// first bar not earlier than each (the last bar when all are), by day
// alone on day-based periods.
void TTechForm::N35Click(TObject *) { EditLineProperty(static_cast<int32_t>(DelLine->Tag)); }
