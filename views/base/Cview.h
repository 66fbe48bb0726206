// TChildView: the base of every concrete view (quote table, F10 and news
// texts, ranking, option board, the chart views). Besides the pane base it
// keeps the text views' font step and draws cell texts; the operations the
// page calls on particular kinds of view are here with empty defaults.
#pragma once

#include <cstdint>
#include <vector>

#include "views/base/Mvchild.h"

class TChildView : public TMultiViewChild {
 public:
  // Font size step of the text views, 1..10 (moved by event 15).
  int32_t TextZoom = 1;

  // attr (may be null) is for the concrete view, which copies what it
  // needs.
  TChildView(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data,
             const VIEW_ATTR_15 *attr);

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void UpdateMenuCaptions() override;

  // The view's key handler: the page's previous and next commands press
  // Shift with an arrow key straight into it. Nothing by default.
  virtual void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  // The trend view's switch between its minute and tick charts: with a
  // sender of tag 1 minute, tag 0 tick, without one a toggle. Nothing by
  // default.
  virtual void N16Click(TObject *Sender);
  // A quote table's instruments in row order and the index of its current
  // row among them, for the browse list the page hands to a chart. Empty
  // by default.
  virtual void BrowseRows(std::vector<STKPTR> &rows, int32_t &current);
  // An option board's browse list (a new list handle, 0 for none) and the
  // position of the view's instrument in it. None by default.
  virtual uint32_t GetStockList(int32_t *position);

  // Text in a cell: "***" when the cell is too small. Horizontal and
  // vertical alignment: 0 centre, 2 right or bottom, else left or top.
  void DrawCellText(HDC dc, const RECT &rect, const char *text, int horizontal, int vertical);
  // Two texts side by side with " / " between them.
  void DrawPairText(HDC dc, const RECT &rect, COLORREF colour1, COLORREF colour2, const char *text1,
                    const char *text2, int horizontal, int vertical);

  void FormClose(TObject *Sender, TCloseAction &Action);
};
