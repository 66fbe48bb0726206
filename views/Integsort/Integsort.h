// The ranking view (kind 8192): nine top lists of one exchange block in a
// 3 x 3 grid of panes. The lists are ranked locally from the ranking files
// the information server writes on request; the view asks for six files one
// after another, each reply announced by 2529 and chaining the next request.
// A cursor moves over the lists with the arrow keys and the mouse; Enter or
// a double-click opens a chart of the instrument under it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/containers/EArray.h"
#include "core/wnd/EWnd.h"
#include "platform/vcl/Menus.h"
#include "views/Integsort/RankingBook.h"
#include "views/base/Cview.h"
#include "views/page/ViewFactory.h"

class TInteSort;

// What the nine panes of one view share for painting.
struct RankingPaintContext {
  HFONT font = nullptr;
  int rowsPerPane = 0;
  int rowHeight = 0;
  int nameWidth = 0;  // the name column
  HBITMAP bitmap = nullptr;
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  bool laidOut = false;  // the first layout has been done
  int fontSize = 0;
};

// One list of the view: a plain window that owns its rows and paints them
// through the shared bitmap.
class InteSortChild : public EWnd {
 public:
  InteSortChild(RankingPaintContext &paint, TInteSort *owner, int index, const char *title);
  ~InteSortChild() override;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints the pane into the shared bitmap and copies it to the window.
  void Paint();
  // Draws the pane's picture of width x height into dc.
  void Render(HDC dc, int width, int height) const;
  // The row under y: 0 above the first band, the last row beyond the bands.
  int RowAt(int y) const;
  // The texts of a row's price and value cells in a pane of that width, as
  // dc (with the shared font selected) measures them: "*" for a text wider
  // than its room.
  std::string PriceCell(HDC dc, const ISCI &row, int width) const;
  std::string ValueCell(HDC dc, const ISCI &row, int width) const;

  RankingPaintContext &PaintContext;
  EArray<ISCI> Rows{20};
  std::string Title;
  TInteSort *Owner;
  int Index;
  int Cursor = -1;  // -1 none

 private:
  void KeepBitmapLargeEnough();
  void LeftButtonDown(int y);
};

class TInteSort : public TChildView {
 public:
  // The ranking requests as the view sends them: whether the information
  // client exists, and the request itself (tag, quote column, block id, the
  // window the reply goes to). The defaults reach the running program's
  // client; tests replace them.
  struct Requests {
    std::function<bool()> clientPresent;
    std::function<void(int tag, int column, int blockId, HWND window)> send;
  };
  static Requests &RankingRequests();

  // Null attributes take the defaults of 8192.
  explicit TInteSort(const PaneViewArgs &args);
  ~TInteSort() override;

  VIEW_ATTR_15 OpenAttr;
  InteSortChild *Panes[ranking::kPaneCount] = {};
  int CurrentPane = 0;
  RankingPaintContext PaintContext;
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *NISS1 = nullptr;

  int InstrumentCount() const { return book_.InstrumentCount(); }

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void AfterShow() override;
  void ApplyColors() override;

  // Ranks another block when it exists and has entries.
  void SetBlock(int32_t blockId);
  // The first request of the chain, for the ranked block when it is one of
  // the six exchange blocks and the login rights allow it.
  void RequestRankings();
  // Reads a ranking file of a tag (1-6) and fills its panes; then the next
  // request of the chain. False when nothing was read.
  bool LoadRankingFile(int tag, const char *path);

  // The instrument under the cursor of the current pane; false when the
  // cursor is on no row of its list.
  bool SelectedInstrument(STKPTR *instrument) const;
  // Opens the pane's pop-up menu at a screen point.
  void ShowPopupMenu(int x, int y);

  void WndProc(TMessage &Message) override;
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;

  void FormResize(TObject *Sender);
  void FormPaint(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void PopupMenu1Popup(TObject *Sender);
  void NISS1Click(TObject *Sender);

 private:
  void TakeMembers();
  void CreatePanes();
  void BuildPopupMenu();
  void SetFontSize(int size);
  void PlacePanes(int width, int height);
  void TakeRankingFile(WPARAM wParam, LPARAM lParam);
  void FillPanes(int tag);
  void SendNextRequest(int tag);
  // Arrow keys move the cursor; Enter opens a chart. True for a move.
  bool MoveByKey(unsigned key);
  void OpenChart();
  void ReleasePanes();

  StoreRankingMarket market_;
  RankingBook book_{market_};
};

// The view factory builds the ranking view for kind 8192.
void RegisterRankingView();
