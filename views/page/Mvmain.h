// TMultiViewMain: the page, the one document window inside the main frame.
// An MDI child form that divides its client area into panes by a binary
// split tree, each leaf hosting one view. It lays the panes out, paints
// their border rings, drags splitters (a drag from the outer edge makes a
// new pane), splits, closes and zooms panes, keeps the active pane, carries
// out the pane commands posted to it, switches a pane's view through the
// view factory with the pane's history, and opens and saves page files.
#pragma once

#include <cstdint>
#include <string>

#include "core/containers/EArray.h"
#include "platform/vcl/Forms.h"
#include "views/base/ViewPage.h"
#include "views/page/PaneBorders.h"
#include "views/page/PaneHost.h"
#include "views/records/MvcData16.h"
#include "views/records/ViewAttr15.h"

class TChildView;
class TMultiViewChild;
class TTranspWnd;
struct PageImage;
struct PaneNode;

// Page types.
inline constexpr int32_t kPageNamed = 0;    // a named page, or the last page used
inline constexpr int32_t kPageBlank = 1;    // a new page of one blank pane
inline constexpr int32_t kPageDefault = 2;  // the default page

class TMultiViewMain : public TForm, public ViewPage, public PaneHost {
 public:
  // Root of the split tree: covers the page; its First is the top node.
  PaneNode *Root = nullptr;
  // 1 while a splitter drag holds the mouse capture.
  uint8_t Dragging = 0;
  int32_t PageType = kPageNamed;
  // The drag's last line position, packed as a mouse position.
  int32_t DragLastPos = 0;
  // The dragged edge: 0 none, 1 left, 2 right, 3 top, 4 bottom.
  int32_t DragEdge = 0;
  PaneNode *DragNode = nullptr;
  // Every view of the page, in creation order.
  EArray<TMultiViewChild *> Panes{20};
  TMultiViewChild *ActivePane = nullptr;
  TMultiViewChild *ZoomedPane = nullptr;
  // The page file's path; "Default" for the default page; empty for the
  // last page used (before it is opened) or a page never saved.
  std::string PageName;
  COLORREF SubWndBorder = 0;
  COLORREF SubWndBorderInner = 0;
  COLORREF ActiveSubWndBorder = 0;

  // The owner, the page type and the page's name (may be null); opens the
  // page's content.
  TMultiViewMain(TComponent *owner, int pageType, const char *pageName);
  ~TMultiViewMain() override;

  void FormCreate(TObject *Sender);
  void FormResize(TObject *Sender);
  void FormPaint(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);

  // Discards the tree and opens another page in this form: mode 2 the
  // default page, else the named page; unless mode is 1 the page is first
  // saved when the main window's auto-save is on.
  void ResetPage(const char *name, int mode);

  // --- Layout and the split tree ---
  void LayoutPage();
  void LayoutNode(PaneNode *node, bool apply, bool enforce);
  PaneNode *HitTestEdge(PaneNode *node, int32_t pos, int *edge);
  int CountPanesAcross(PaneNode *node, int axis);
  int CheckMinimumSize(int32_t *size, PaneNode *node, int axis);
  int DragSplitter(PaneNode *&node, int &edge, int32_t pos, int32_t &lastPos);
  // Cuts the leaf in two (1 horizontally: the new view below; 2 vertically:
  // on the right) with a new view built for attr's kind; an empty root
  // gets one pane. The new view.
  TMultiViewChild *SplitPane(PaneNode *node, const VIEW_ATTR_15 &attr, float ratio, int direction);
  void ClosePane(TMultiViewChild *view);
  void ZoomPane(TMultiViewChild *view, bool on);
  void ShowOtherPanes(PaneNode *node, bool show);
  void SetActivePane(TMultiViewChild *view) override;
  // The border rings of every leaf below node, on dc.
  void PaintBorders(HDC dc, PaneNode *node);
  void DeleteTree(PaneNode *node);

  // --- Views, history and links ---
  // Builds the view for attr's kind in the pane node in place of its view,
  // hands it the pane's history and state record and destroys the old
  // view. attr's browse list gains the new view as a holder.
  TMultiViewChild *CreatePaneView(PaneNode *node, VIEW_ATTR_15 &attr, bool activateFrame, int webMode,
                                  bool saveState);
  TMultiViewChild *GoBack(TMultiViewChild *view);
  TMultiViewChild *FindPaneByKind(int16_t kind, bool any);
  int LinkInstrument(const VIEW_ATTR_15 &attr, bool zoom);

  // --- Page files ---
  void LoadPageFile(const char *path);
  // Mode 1 save as a new page, 2 save in place only, other values save in
  // place or, for a page without a file, as a new page.
  void SavePage(int mode);
  void PreparePaneForSave(TMultiViewChild *view);
  // The page as plain data: the tree with each view's records.
  PageImage BuildPageImage();

  // --- ViewPage ---
  TWinControl *PageControl() override { return this; }
  void AddView(TMultiViewChild *view) override;
  void RemoveView(TMultiViewChild *view) override;
  int ViewCount() const override;
  TMultiViewChild *ViewAt(int index) const override;

  // --- PaneHost ---
  void MoveView(TMultiViewChild *view, int x, int y, int width, int height) override;
  void ShowView(TMultiViewChild *view, bool show) override;
  bool IsReady(const TMultiViewChild *view) const override;
  void PostFirstShow(TMultiViewChild *view) override;
  int ViewKind(const TMultiViewChild *view) const override;
  TMultiViewChild *CreateBlankView(PaneNode *node) override;
  void SetViewNode(TMultiViewChild *view, PaneNode *node) override;
  void DestroyView(TMultiViewChild *view) override;

  // A view of this page, or null: commands name their view by address.
  TMultiViewChild *LiveView(LPARAM param) const;
  // The overlay that shows the splitter feedback (one for every page).
  static TTranspWnd *DragOverlay();

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;

 private:
  // Opening and discarding.
  void ReadBorderColors();
  void NewRoot();
  void DiscardTree();
  std::string PageFileToOpen() const;
  void OpenDefaultPage();
  void AutoSave();
  RECT Client() const;

  // Mouse and keys.
  bool HandlePageMessage(TMessage &Message);
  void MouseMoved(WPARAM keys, int32_t pos);
  void LeftButtonDown(int32_t pos);
  void LeftButtonUp();
  void ShowOverlay();
  void DrawDragLine(PaneNode *node, int edge, int32_t pos);

  // Pane commands.
  bool HandlePaneCommand(TMessage &Message);
  void SplitCommand(TMultiViewChild *view, int direction);
  void SwitchView(UINT command, WPARAM wParam, TMultiViewChild *view);
  bool WantsSwitch(UINT command, TMultiViewChild *view, std::string &url, int &webMode);
  bool AskWebAddress(TMultiViewChild *view, std::string *url);
  void CarryBrowseList(TMultiViewChild *view, uint16_t kind, VIEW_ATTR_15 &attr);
  void InstallInPane(TMultiViewChild *old, TMultiViewChild *made);
  void AfterTrendSwitch(UINT command, WPARAM wParam, TMultiViewChild *made);
  void StepInstrument(TMultiViewChild *view, bool next);
  TMultiViewChild *BackToQuoteTable(TMultiViewChild *view);
  void SetRestoreButton(TMultiViewChild *view, bool restore);
  void PostToMainFrame(UINT message);

  // Page files.
  PaneNode *BuildStoredNode(PaneNode *parent, const PageImage &image, int index, int depth);
  TMultiViewChild *BuildStoredView(PaneNode *node, const PageImage &image, int pane);
  int AddImageNode(PageImage &image, PaneNode *node, int depth);
  void CommonPaneState(TMultiViewChild *view, MVCDATA_16 &data);
  void SavePageAsNew(const PageImage &image);

  // Borders.
  void PaintPaneRings(HDC dc, TMultiViewChild *view, bool active);

  PaneBorderColors Colors() const;
  bool addressDialogOpen_ = false;
};
