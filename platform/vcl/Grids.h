// Grids: TCustomGrid (rows and columns of cells, fixed rows and columns at
// the top and left, per-column widths and per-row heights, the current cell
// and a selection, scrolling by keys, wheel and bars, column sizing and
// moving by the mouse in the fixed rows, an in-place editor), TDrawGrid
// (cells drawn by OnDrawCell) and TStringGrid (a text and an object per
// cell, with Cols[] and Rows[] as string lists).
//
// Coordinates are client coordinates of the grid's window. The cells start
// inside the frame the border style paints (the window has no non-client
// area) and end before the scroll bars, which the grid paints inside its
// own client area and which send WM_VSCROLL / WM_HSCROLL (lParam 0) to the
// grid's own window. The bars' range, page and position are the window's
// (GetScrollInfo / SetScrollInfo, see WindowBarValues). Each column is followed by GridLineWidth pixels of
// line when any vertical line option is set, each row likewise with the
// horizontal ones. Paint draws only the visible cells that lie in the
// update region, each through DrawCell.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/StdStrings.h"

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking,
};
using TGridOptions = TFlagSet<TGridOption>;

enum TGridDrawStateKind { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TFlagSet<TGridDrawStateKind>;

// A block of cells: Left, Top the first column and row, Right, Bottom the
// last (inclusive).
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect &o) const = default;
};

struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord &o) const = default;
};

using TDrawCellEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TMovedEvent = std::function<void(TObject *Sender, int FromIndex, int ToIndex)>;
using TGetEditEvent = std::function<void(TObject *Sender, int ACol, int ARow, AnsiString &Value)>;
using TSetEditEvent = std::function<void(TObject *Sender, int ACol, int ARow, const AnsiString &Value)>;
// A wheel turn: Handled true keeps the grid from scrolling.
using TMouseWheelUpDownEvent =
    std::function<void(TObject *Sender, TShiftState Shift, POINT MousePos, bool &Handled)>;

class TCustomGrid;

// The editor the grid shows over the current cell (goEditing): a one-line
// edit without a border that hands the keys that move between cells to
// the grid.
class TInplaceEdit : public TCustomEdit {
 public:
  explicit TInplaceEdit(TCustomGrid *Grid);
  void Dispatch(void *Message) override;

 private:
  TCustomGrid *grid_;
};

class TCustomGrid : public TCustomControl {
  int GetColCount() const { return colCount_; }
  void SetColCount(int v);
  int GetRowCount() const { return rowCount_; }
  void SetRowCount(int v);
  int GetFixedCols() const { return fixedCols_; }
  void SetFixedCols(int v);
  int GetFixedRows() const { return fixedRows_; }
  void SetFixedRows(int v);
  int GetDefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int v);
  int GetDefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int v);
  int GetColWidth(int i) const;
  void SetColWidth(int i, int v);
  int GetRowHeight(int i) const;
  void SetRowHeight(int i, int v);
  int GetCol() const { return col_; }
  void SetCol(int v);
  int GetRow() const { return row_; }
  void SetRow(int v);
  TGridRect GetSelection() const;
  void SetSelection(TGridRect v);
  int GetTopRow() const { return topRow_; }
  void SetTopRow(int v);
  int GetLeftCol() const { return leftCol_; }
  void SetLeftCol(int v);
  int GetVisibleColCount() const;
  int GetVisibleRowCount() const;
  TGridOptions GetOptions() const { return options_; }
  void SetOptions(TGridOptions v);
  bool GetDefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool v);
  int GetGridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int v);
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  TColor GetFixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor v);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool GetEditorMode() const;
  void SetEditorMode(bool v);
  int GetGridWidth() const;
  int GetGridHeight() const;

 public:
  explicit TCustomGrid(TComponent *AOwner);
  ~TCustomGrid() override;

  TProperty<TCustomGrid, int, &TCustomGrid::GetColCount, &TCustomGrid::SetColCount> ColCount{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetRowCount, &TCustomGrid::SetRowCount> RowCount{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetFixedCols, &TCustomGrid::SetFixedCols> FixedCols{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetFixedRows, &TCustomGrid::SetFixedRows> FixedRows{this};
  // Setting a default size gives every column (row) that size.
  TProperty<TCustomGrid, int, &TCustomGrid::GetDefaultColWidth, &TCustomGrid::SetDefaultColWidth>
      DefaultColWidth{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetDefaultRowHeight, &TCustomGrid::SetDefaultRowHeight>
      DefaultRowHeight{this};
  TIndexedProperty<TCustomGrid, int, int, &TCustomGrid::GetColWidth, &TCustomGrid::SetColWidth> ColWidths{
      this};
  TIndexedProperty<TCustomGrid, int, int, &TCustomGrid::GetRowHeight, &TCustomGrid::SetRowHeight>
      RowHeights{this};
  // The current cell. Setting it selects the cell (OnSelectCell may refuse),
  // scrolls it into view and fires OnClick.
  TProperty<TCustomGrid, int, &TCustomGrid::GetCol, &TCustomGrid::SetCol> Col{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetRow, &TCustomGrid::SetRow> Row{this};
  TProperty<TCustomGrid, TGridRect, &TCustomGrid::GetSelection, &TCustomGrid::SetSelection> Selection{
      this};
  // The first scrollable row and column shown. Set from code they may go
  // past the last page (scrolling never does).
  TProperty<TCustomGrid, int, &TCustomGrid::GetTopRow, &TCustomGrid::SetTopRow> TopRow{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetLeftCol, &TCustomGrid::SetLeftCol> LeftCol{this};
  // The scrollable columns (rows) shown whole from LeftCol (TopRow).
  TReadProperty<TCustomGrid, int, &TCustomGrid::GetVisibleColCount> VisibleColCount{this};
  TReadProperty<TCustomGrid, int, &TCustomGrid::GetVisibleRowCount> VisibleRowCount{this};
  TProperty<TCustomGrid, TGridOptions, &TCustomGrid::GetOptions, &TCustomGrid::SetOptions> Options{this};
  // Cells filled (fixed: FixedColor with a raised edge, selected: the
  // highlight, else Color) and, for a string grid, their text drawn before
  // OnDrawCell; the focus rectangle round the focused current cell.
  TProperty<TCustomGrid, bool, &TCustomGrid::GetDefaultDrawing, &TCustomGrid::SetDefaultDrawing>
      DefaultDrawing{this};
  TProperty<TCustomGrid, int, &TCustomGrid::GetGridLineWidth, &TCustomGrid::SetGridLineWidth>
      GridLineWidth{this};
  TProperty<TCustomGrid, TScrollStyle, &TCustomGrid::GetScrollBars, &TCustomGrid::SetScrollBars>
      ScrollBars{this};
  TProperty<TCustomGrid, TColor, &TCustomGrid::GetFixedColor, &TCustomGrid::SetFixedColor> FixedColor{
      this};
  TProperty<TCustomGrid, TBorderStyle, &TCustomGrid::GetBorderStyle, &TCustomGrid::SetBorderStyle>
      BorderStyle{this};
  // The in-place editor shows (goEditing).
  TProperty<TCustomGrid, bool, &TCustomGrid::GetEditorMode, &TCustomGrid::SetEditorMode> EditorMode{this};
  // The width (height) of the laid-out cells with their lines.
  TReadProperty<TCustomGrid, int, &TCustomGrid::GetGridWidth> GridWidth{this};
  TReadProperty<TCustomGrid, int, &TCustomGrid::GetGridHeight> GridHeight{this};

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;

  // The rectangle of a cell in client coordinates; empty when it does not
  // show.
  RECT CellRect(int ACol, int ARow) const;
  // The cell at a client point; -1, -1 when there is none.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int &ACol, int &ARow) const;
  // Repaints one cell.
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void ShowEditor();
  void HideEditor();

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;
  // Also hands the bars' values over to the window (GetScrollInfo).
  void Invalidate() override;

 protected:
  friend class TInplaceEdit;
  void CreateParams(TCreateParams &Params) override;
  void CreateWnd() override;
  void Paint() override;
  void BoundsChanged() override;
  virtual void DrawCell(int ACol, int ARow, const RECT &ARect, TGridDrawState AState) = 0;
  // OnSelectCell's answer; true without a handler.
  virtual bool SelectCell(int ACol, int ARow);
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  // What the string grid keeps per cell follows a moved column / row.
  virtual void MoveColData(int /*FromIndex*/, int /*ToIndex*/) {}
  virtual void MoveRowData(int /*FromIndex*/, int /*ToIndex*/) {}
  // The counts changed (before the rest of the grid follows).
  virtual void SizeChanged(int /*OldColCount*/, int /*OldRowCount*/) {}
  virtual AnsiString GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const AnsiString &Value);
  virtual bool CanEditShow() const;
  virtual bool DoMouseWheelDown(TShiftState Shift, POINT MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, POINT MousePos);
  // Moves a column (row) with its width (height) and data; ColumnMoved.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  // Makes ACol, ARow the current cell (MoveAnchor: and the anchor of the
  // selection), scrolling it into view when Show; nothing when SelectCell
  // refuses.
  void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
  // MoveCurrent with Show, then Click.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // Sets TopRow and LeftCol at once; TopLeftChanged when they moved. With
  // ClampToPage scrolling stops where the last row (column) shows at the
  // bottom (right).
  void MoveTopLeft(int ALeft, int ATop, bool ClampToPage = true);
  // The area the cells may use: the client area less frame and bars.
  RECT CellArea() const;
  void UpdateEditor();
  // The text behind a cell changed from code: an editor on that cell shows
  // it.
  void EditTextChanged(int ACol, int ARow);

 private:
  enum class GridState { Normal, Selecting, ColSizing, RowSizing, ColMoving, RowMoving };
  struct Axis;
  Axis HorzAxis() const;
  Axis VertAxis() const;
  // The same for a cell area already found.
  Axis HorzAxis(const RECT &area) const;
  Axis VertAxis(const RECT &area) const;
  int MaxTopRow() const;
  int MaxLeftCol() const;
  bool NeedsVBar() const;
  bool NeedsHBar() const;
  void LayOutBars();
  void ClampInView(int ACol, int ARow);
  void KeyDown(WORD key, TShiftState shift);
  void Scroll(bool vertical, WORD code, int pos);
  void SizeArrays();
  void ChangeSize(int cols, int rows);
  bool SizingAt(int X, int Y, bool &cols, int &index, int &edge) const;
  void InvalidateSelection(const TGridRect &a, const TGridRect &b);
  void InvalidateGridRect(const TGridRect &r);
  void EndEdit();

  int colCount_ = 5, rowCount_ = 5;
  int fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::vector<int> colWidths_, rowHeights_;
  int col_ = 1, row_ = 1;
  TGridCoord anchor_{1, 1};
  int topRow_ = 1, leftCol_ = 1;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  bool defaultDrawing_ = true;
  int gridLineWidth_ = 1;
  TScrollStyle scrollBars_ = ssBoth;
  TColor fixedColor_ = clBtnFace;
  TBorderStyle borderStyle_ = bsSingle;
  GridState state_ = GridState::Normal;
  int sizingIndex_ = -1, sizingPos_ = 0, sizingOffset_ = 0;
  int moveFrom_ = -1;
  ScrollBarTracker vbar_, hbar_;
  WindowBarValues vbarWindow_, hbarWindow_;
  ScrollBarMouse barMouse_{*this, [this] { LayOutBars(); }, vbar_, &hbar_};
  TInplaceEdit *editor_ = nullptr;
  bool editorShown_ = false;
  bool fromEditor_ = false;  // the editor is writing its text to the cell
  int editCol_ = -1, editRow_ = -1;
};

class TDrawGrid : public TCustomGrid {
 public:
  explicit TDrawGrid(TComponent *AOwner) : TCustomGrid(AOwner) {}
  // The cell's rectangle within the grid (same as CellRect).
  RECT CellRect(int ACol, int ARow) const { return TCustomGrid::CellRect(ACol, ARow); }

 protected:
  // OnDrawCell.
  void DrawCell(int ACol, int ARow, const RECT &ARect, TGridDrawState AState) override;
};

class TStringGrid;

// A column or row of a string grid as a string list: as long as the grid
// is wide (high); Add fills the first empty cell, Insert and Delete are not
// allowed.
class TStringGridStrings : public TStrings {
 public:
  TStringGridStrings(TStringGrid *grid, bool isRow, int index)
      : grid_(grid), isRow_(isRow), index_(index) {}
  int Add(const AnsiString &S) override;
  void Insert(int Index, const AnsiString &S) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString &S) override;
  TObject *GetObject(int Index) const override;
  void PutObject(int Index, TObject *AObject) override;
  int GetCount() const override;

 private:
  friend class TStringGrid;
  TStringGrid *grid_;
  bool isRow_;
  int index_;
};

class TStringGrid : public TDrawGrid {
  AnsiString GetCell(int ACol, int ARow) const;
  void SetCell(int ACol, int ARow, AnsiString Value);
  TObject *GetObject(int ACol, int ARow) const;
  void SetObject(int ACol, int ARow, TObject *Value);
  TStrings *GetCols(int Index) const;
  TStrings *GetRows(int Index) const;

  template <class T, T (TStringGrid::*Getter)(int, int) const, void (TStringGrid::*Setter)(int, int, T)>
  class Matrix {
   public:
    class Ref {
     public:
      Ref(TStringGrid *g, int c, int r) : g_(g), c_(c), r_(r) {}
      operator T() const { return (g_->*Getter)(c_, r_); }
      T operator()() const { return (g_->*Getter)(c_, r_); }
      Ref &operator=(T v) {
        (g_->*Setter)(c_, r_, v);
        return *this;
      }
      Ref &operator=(const Ref &o) { return *this = static_cast<T>(o); }
      friend bool operator==(const Ref &a, const T &b) { return static_cast<T>(a) == b; }
      friend bool operator!=(const Ref &a, const T &b) { return static_cast<T>(a) != b; }

     private:
      TStringGrid *g_;
      int c_, r_;
    };
    class Column {
     public:
      Column(TStringGrid *g, int c) : g_(g), c_(c) {}
      Ref operator[](int r) const { return Ref(g_, c_, r); }

     private:
      TStringGrid *g_;
      int c_;
    };
    explicit Matrix(TStringGrid *g) : g_(g) {}
    Matrix(const Matrix &) = delete;
    Matrix &operator=(const Matrix &) = delete;
    Column operator[](int c) const { return Column(g_, c); }

   private:
    TStringGrid *g_;
  };

 public:
  explicit TStringGrid(TComponent *AOwner);
  ~TStringGrid() override;

  // Cells[ACol][ARow]: the text of a cell; a cell outside the grid reads
  // "" and throws on writing.
  Matrix<AnsiString, &TStringGrid::GetCell, &TStringGrid::SetCell> Cells{this};
  Matrix<TObject *, &TStringGrid::GetObject, &TStringGrid::SetObject> Objects{this};
  // A column / row as a string list kept by the grid (Assign copies into
  // it).
  TIndexedReadProperty<TStringGrid, TStrings *, &TStringGrid::GetCols> Cols{this};
  TIndexedReadProperty<TStringGrid, TStrings *, &TStringGrid::GetRows> Rows{this};

 protected:
  friend class TStringGridStrings;
  // With DefaultDrawing the cell's text at 2, 2 inside the cell, then
  // OnDrawCell.
  void DrawCell(int ACol, int ARow, const RECT &ARect, TGridDrawState AState) override;
  void MoveColData(int FromIndex, int ToIndex) override;
  void MoveRowData(int FromIndex, int ToIndex) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  AnsiString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const AnsiString &Value) override;

 private:
  struct Cell {
    AnsiString text;
    TObject *object = nullptr;
  };
  // cells_[row][col]
  std::vector<std::vector<Cell>> cells_;
  mutable std::vector<TStringGridStrings *> colLists_, rowLists_;
};
