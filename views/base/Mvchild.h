// TMultiViewChild: the base of every view that fills a pane of a page. A
// borderless form made a child window of its page; the main window, the
// page and the other views reach it through the ten virtual operations, the
// members below and window messages. A plain TMultiViewChild is the empty
// pane, shown until the user picks a view for it.
#pragma once

#include <cstdint>

#include "core/containers/EArray.h"
#include "core/containers/STKMS.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "views/cmdbox/CmdBoxPane.h"
#include "views/records/MvcData16.h"
#include "views/records/ViewAttr15.h"

struct PaneNode;
class TMVCmdBox;
class ViewPage;

// Tag of the next view constructed: starts at 1, grows by 16 per view.
extern int32_t ViewIdCounter;

class TMultiViewChild : public TForm, public CmdBoxPane {
 public:
  // The pane's pop-up menu and its items.
  TPopupMenu *MVCPM1;
  TMenuItem *NMVCShift;
  TMenuItem *NMVCReport;
  TMenuItem *N1TStlReport;
  TMenuItem *NS1;
  TMenuItem *NMVCTick;
  TMenuItem *NMVCMin;
  TMenuItem *NMVCDay;
  TMenuItem *NS2;
  TMenuItem *NMVCBG;
  TMenuItem *NMVCNEWS;
  TMenuItem *NMVCWeb;
  TMenuItem *NMVCS1;
  TMenuItem *NMVCZoom;
  TMenuItem *NMVCSplit;
  TMenuItem *NHMVCSplit;
  TMenuItem *NVMVCSplit;
  TMenuItem *NMVCClose;

  // The mouse is inside and a leave notice has been asked for.
  bool Hovering = false;
  // Request tag of the pane's ranking requests.
  int32_t ViewId = 0;
  // Set and cleared by the page.
  bool IsActive = false;
  bool IsZoomed = false;
  PaneNode *Node = nullptr;
  ViewPage *Page = nullptr;
  // The pane's command strip, owned by the view.
  TMVCmdBox *CmdBox = nullptr;
  VIEW_ATTR_15 Attr;
  // The pane follows instruments chosen in other panes.
  bool Linked = false;
  // Owned by the pane, not the view: handed from view to view and freed by
  // the page.
  EArray<VIEW_ATTR_15> *History = nullptr;
  MVCDATA_16 *Data = nullptr;
  // The first 2547 has been handled: the view takes events from now on.
  bool Ready = false;

  // The page, the node, and the pane's history and data record; a null
  // history or record is made new.
  TMultiViewChild(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data);
  ~TMultiViewChild() override;

  // The ten operations every view answers, in this order.
  virtual int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data);
  virtual void PrintView();
  virtual void AfterShow();
  virtual void ApplyColors();
  virtual void CollectSubscriptions(EArray<STKMS> *list);
  virtual void OnActivate();
  virtual void OnDeactivate();
  virtual void UpdateMenuCaptions();
  virtual void SendToOrderEntry();
  virtual void SyncToolbar();

  // Writes what the view holds only while it runs into the pane's record
  // before the pane is saved or changes its view. Nothing by default.
  virtual void StoreLiveState(MVCDATA_16 &data);

  // Makes the pane the page's active pane (a click, and callers across the
  // program). The class library calls it too when the focus would make the
  // view its active form, which for a pane means the same.
  void Activate() override;
  // A view that replaces this one in the same pane takes over its request
  // tag and its link flag.
  void TakeOverPane(const TMultiViewChild &old);

  // What the pane's command strip asks of it.
  HWND PaneWindow() const override;
  HWND PageWindow() const override;
  LPARAM PaneCommandParam() const override;
  void ActivatePane() override;

  void SetFocus() override;
  void WndProc(TMessage &Message) override;

  void FormClose(TObject *Sender, TCloseAction &Action);
  void FormPaint(TObject *Sender);
  void FormResize(TObject *Sender);
  void MVCPM1Popup(TObject *Sender);

 protected:
  void CreateParams(TCreateParams &Params) override;

 private:
  void BuildMenu();
  TMenuItem *AddItem(TMenuItem *parent, const char *caption, UINT message);
  void PostToPage(UINT message) const;
  void PlaceCmdBox();
  void FirstShow();
  void ShowToolsFor(uint16_t kind);
};
