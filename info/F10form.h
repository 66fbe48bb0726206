// TTextForm: the F10 view (pane view kind 8196). A header band with the
// instrument's name and code, up to 16 page titles in two rows and two cells
// that step to the previous and the next instrument; below it a read-only
// rich edit with the text of the selected page. Titles and texts come from
// the F10 sources (local files, fetched again over HTTP once a day). GUI
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "info/F10Source.h"
#include "platform/print/PrintDialog.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Menus.h"
#include "views/base/Cview.h"
#include "views/page/ViewFactory.h"

class TTextForm : public TChildView {
 public:
  // Zoom steps of the text font.
  static constexpr int32_t kMaxZoom = 10;

  TRichEdit *RichEdit1;
  TPopupMenu *PopupMenu1;
  TMenuItem *B1;
  TMenuItem *N1;
  TMenuItem *N2;
  TMenuItem *N5;
  TSaveDialog *SaveDialog1;
  TPrintDialog *PrintDialog1;

  // The page titles of the instrument and the selected one.
  F10TitleTable Titles;

  // With attributes the view takes over their browse list and position
  // (the attributes' slot is cleared: the reference passes to the view).
  explicit TTextForm(const PaneViewArgs &args);
  ~TTextForm() override;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  // The text's zoom step into the attributes' font step, which the view
  // takes back when it is built again.
  void StoreLiveState(MVCDATA_16 &data) override;
  void PrintView() override;
  void AfterShow() override;
  void ApplyColors() override;
  void UpdateMenuCaptions() override;
  void WndProc(TMessage &Message) override;
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;

  void FormClose(TObject *Sender, TCloseAction &Action);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormPaint(TObject *Sender);
  void FormResize(TObject *Sender);
  void RichEdit1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void RichEdit1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void B1Click(TObject *Sender);
  void N1Click(TObject *Sender);
  void N2Click(TObject *Sender);
  void N5Click(TObject *Sender);

  // The title loads of the view's instrument, for the sources.
  bool LoadTitles();
  bool LoadContent();
  // The instrument before or after the view's one: the browse list's
  // neighbour, else the block's, else the market's.
  STKPTR NeighbourInstrument(bool next) const;
  // Writes every line of the text, each ending in CR LF, to a file that is
  // replaced whole; false when it cannot be written.
  bool SaveText(const std::string &path) const;
  // The current right indent of the text pane, in points.
  int RightIndent() const { return RichEdit1->Paragraph->RightIndent; }

 private:
  void BuildComponents();
  void BuildMenu();
  TMenuItem *AddMenuItem(const char *caption, TNotifyEvent onClick);
  void ShowInstrument(STKPTR instrument, int32_t data);
  void StepInstrument(bool next);
  void ClearTitles();
  void TakeBrowseList(uint32_t handle, int32_t position);
  void ReleaseBrowseList();
  void Zoom(int32_t direction);
  void ApplyRightIndent();
  void LinkClicked(const ENLINK &link);
  void PostBack();
  void PaintFrames(HDC dc, int columns);
  void PaintTexts(HDC dc, int columns);
};

// ShowF10Content: the selected page's text into the view's text pane, an
// empty text when the page cannot be loaded.
void ShowF10Content(TTextForm *view);

// Makes the view factory build the F10 view for kind 8196.
void RegisterTextFormView();
