// TMsgForm: the news view (pane kind 8195). Its web face shows the address
// of the news page in a browser area that opens it in the desktop's browser
// only on a click; its list face shows the news types as tabs, the branches
// of the current type, a search box with the last five searches and the
// dated headlines of the news index, and a text pane with an entry's text.
//
// All news views share what they list (type and branch) and one hook of the
// application's messages, which serves the view whose browser holds a
// message's window; the handler it replaced returns with the last view.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/Xpbutton.h"
#include "controls/ZKPageTab.h"
#include "info/NewsIndex.h"
#include "info/NewsListLines.h"
#include "platform/print/PrintDialog.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WebBrowser.h"
#include "views/base/Cview.h"
#include "views/page/ViewFactory.h"

class TMsgForm : public TChildView {
 public:
  // args.webMode 0: show the attributes' address when it is set.
  explicit TMsgForm(const PaneViewArgs &args);
  ~TMsgForm() override;

  TPanel *Panel1;
  TPanel *Panel3;
  TZKPageTab *SearchPageTab;
  TPanel *Panel4;
  TZKPageTab *BranchPageTab;
  TPanel *Panel2;
  TXPComboBox *ComboBox1;
  TXPButton *XPButton1;
  TListBox *NewsList;
  TRichEdit *RichEdit1;
  TPanel *NewsBrowserPanel;
  TLabel *HINT;
  TCppWebBrowser *WebNewsBrowser;
  TPopupMenu *PopupMenu1;
  TMenuItem *B1;
  TMenuItem *P1;
  TPopupMenu *PopupMenu2;
  TMenuItem *N8;
  TMenuItem *N3;
  TMenuItem *N4;
  TMenuItem *N7;
  TPopupMenu *PopupMenu3;
  TMenuItem *NSelTypes;
  TSaveDialog *SaveDialog1;
  TPrintDialog *PrintDialog1;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  // The text's zoom step into the attributes' font step, which the view
  // takes back when it is built again.
  void StoreLiveState(MVCDATA_16 &data) override;
  void PrintView() override;
  void AfterShow() override;
  void ApplyColors() override;
  void UpdateMenuCaptions() override;
  void WndProc(TMessage &Message) override;

  // The list face.
  void BuildTypeTabs();
  void SearchPageTabChange(TObject *Sender, int TabIndex);
  void FillBranchTabs(const cls_msg_search *type);
  void BranchPageTabTitleChange(TObject *Sender, int TabIndex);
  void FillNewsList();
  void XPButton1Click(TObject *Sender);
  void SearchNews(const std::string &text);
  void LoadSearchHistory();
  void SaveSearchHistory();
  // Message 1025: shows the entry of that type and id.
  void OpenNewsEntry(int32_t type, int32_t id);

  // Keys, mouse and menus.
  void NewsListKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void NewsListMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void NewsListDblClick(TObject *Sender);
  void RichEdit1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void RichEdit1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void N8Click(TObject *Sender);
  void B1Click(TObject *Sender);
  void N3Click(TObject *Sender);
  void N4Click(TObject *Sender);
  void NSelTypesClick(TObject *Sender);

  // Form events.
  void FormActivate(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormResize(TObject *Sender);
  void NewsBrowserPanelResize(TObject *Sender);

  // The application's message hook of the news views.
  static void AppMessageHook(MSG &Msg, bool &Handled);
  // The news views that exist, oldest first.
  static const std::vector<TMsgForm *> &Views();

  // What the main window reads and does: the type the view lists (its
  // filter of news items, 0 all), and a news item put at the top.
  int32_t CategoryFilter() const { return currentType_; }
  void InsertNewsLine(const char *line, int32_t id);
  // The value line index carries: an entry id, or one of kNewsLine*.
  int32_t LineValue(int index) const;

  // Where type tab i lies in the type strip (its client coordinates); empty
  // when it is not in sight.
  RECT TypeTabRect(int i) const;

  bool WebFace() const { return web_; }
  bool TextShown() const;
  // The type-tab table: tab index -> type id.
  const std::vector<uint8_t> &TypeTabIds() const { return typeTabIds_; }
  const NewsSearchHistory &SearchHistory() const { return history_; }
  // Whether opening an entry found its text.
  bool ShowEntryText(uint32_t id);

  // The more-news line's request for a fetch of the news index now (the
  // main window's news feed); null: nothing.
  static std::function<void()> RequestNewsPoll;
  // The entry texts' server (the news feed's host); null: none.
  static std::function<std::string()> NewsTextHost;

  // Process-wide: what the views list, the web-page flag.
  static uint8_t ListType;
  // A copy: the list of selected types is rebuilt while views hold tabs.
  static std::optional<NewsBranch> ListBranch;
  static bool WebPageShown;

 private:
  void BuildControls();
  void BuildListFace();
  void BuildMenus();
  void ChooseFace(int webMode);
  void ShowWebFace(const std::string &address);
  void ShowList();
  void PutLines(const std::vector<NewsListLine> &lines);
  void AddLine(const std::string &text, int32_t value);
  void OpenListLine(int index);
  void ApplyZoom(int32_t param);
  void SetListItemHeight(const char *sample, double factor, int extra);
  void OpenLink(const ENLINK &link);
  void PrintText(TCanvas *canvas, int pageHeight, int pageWidth, int y);
  void PrintList(TCanvas *canvas, int pageHeight, int pageWidth, int y);
  static void Register(TMsgForm *view);
  static void Unregister(TMsgForm *view);
  bool HoldsWindow(HWND window) const;
  void HookMessage(MSG &Msg, bool &Handled);

  bool web_ = false;
  std::vector<NewsIndexEntry> entries_;
  int32_t currentType_ = 0;
  std::vector<uint8_t> typeTabIds_;
  NewsSearchHistory history_;
  // Tab index -> its branch (tab 0, all branches, an empty one).
  std::vector<NewsBranch> branchTabs_;
  bool registered_ = false;
};

// Makes the view factory build news views for kind 8195.
void RegisterNewsView();
