// TMsgForm: construction (controls, menus, the face), layout, colours, the
// view events and the window procedure.
#include "info/Msgeform.h"

#include <algorithm>
#include <cmath>

#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "info/NewsTypes.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/PlaceControl.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFlags.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace msgeform {

// Configuration kinds: 4 is Setting.ini, read for WebNews and URL; 7 is the one read for the OEM
// key.
constexpr uint8_t kSettingIni = 4;
constexpr uint8_t kUserSettingIni = 7;
// Heights in pixels of the whole top band and of the type strip at its top.
constexpr int kTopPanelHeight = 49;
constexpr int kTypeStripHeight = 16;
constexpr int kRightPanelWidth = 160;
constexpr int kSpinPanelWidth = 20;
constexpr int kMaxZoom = 10;
constexpr int kTextFont = 1;  // FONT02
// Configured URL and OEM values are cut to these byte counts before the face is chosen.
constexpr size_t kUrlBytes = 255;
constexpr size_t kOemChars = 31;

// The type strip, which also tells where its tabs lie.
class TNewsTypeStrip : public TZKPageTab {
 public:
  using TZKPageTab::TZKPageTab;
  RECT TabRect(int i) const {
    // Outside the tabs now laid out (FFirstIndex to FLastIndex) or outside the array, the result
    // is an empty rectangle instead of a read past FTabRects.
    if (i < FFirstIndex || i > FLastIndex || i < 0 || i >= kMaxTitles) return RECT{0, 0, 0, 0};
    return FTabRects[i];
  }
};

// n is one-based like the COLORn names, so SchemeColor(27) reads ColorTable[26].
COLORREF SchemeColor(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// The attributes' 128-byte address as text.
std::string AttrUrl(const VIEW_ATTR_15 &attr) { return std::string(attr.Url, strnlen(attr.Url, sizeof attr.Url)); }

// Keeps at most bytes bytes; shorter text is returned unchanged.
std::string Cut(std::string text, size_t bytes) {
  if (text.size() > bytes) text.resize(bytes);
  return text;
}

// Style bits 1, 2, 4 and 8 give bold, italic, underline and strike-out. Zoom 1 keeps the record's
// height, so height 12 at zoom 3 gives Height -14, a character height.
void SetTextFont(TFont *font, int zoom, TColor colour) {
  const FontRecord &record = FontTable[kTextFont];
  font->Charset = DEFAULT_CHARSET;
  font->Name = record.face;
  TFontStyles styles;
  if ((record.style & 1) != 0) styles << fsBold;
  if ((record.style & 2) != 0) styles << fsItalic;
  if ((record.style & 4) != 0) styles << fsUnderline;
  if ((record.style & 8) != 0) styles << fsStrikeOut;
  font->Style = styles;
  font->Height = -(record.height + zoom - 1);
  font->Color = colour;
}

}  // namespace msgeform

// Class-wide state, shared by every news view rather than held per window.
uint8_t TMsgForm::ListType = 0;
std::optional<NewsBranch> TMsgForm::ListBranch;
bool TMsgForm::WebPageShown = false;
std::function<void()> TMsgForm::RequestNewsPoll;
std::function<std::string()> TMsgForm::NewsTextHost;

// The order matters: the attributes are copied or defaulted and their kind is forced to news.
// Controls come before menus because BuildMenus attaches menus to the list, the text pane and the
// type strip. The face is chosen last, since it colours and shows those controls.
TMsgForm::TMsgForm(const PaneViewArgs &args)
    : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  if (args.attr != nullptr) {
    Attr = *args.attr;
  } else {
    DefaultViewAttr(kViewNews, Attr);
  }
  Attr.Kind = kViewNews;
  // Only a stored step from 1 to 10 is taken; any other value leaves TextZoom at its initial
  // value.
  if (Attr.FontStep >= 1 && Attr.FontStep <= msgeform::kMaxZoom) TextZoom = Attr.FontStep;
  entries_.resize(kNewsFileEntries);
  LoadSelectedNewsTypes();
  BuildControls();
  BuildMenus();
  Register(this);
  ChooseFace(args.webMode);
}

TMsgForm::~TMsgForm() { Unregister(this); }

void TMsgForm::StoreLiveState(MVCDATA_16 &) { Attr.FontStep = TextZoom; }

// The top band holds the type strip, which has a 20-pixel spin panel at its right, and below that
// the branch tabs beside a 160-pixel search panel. The browser panel starts hidden and is sized to
// the whole form on resize.
void TMsgForm::BuildControls() {
  using namespace msgeform;
  Font->Name = "Tahoma";
  Panel1 = new TPanel(this);
  Panel1->Parent = this;
  Panel1->Align = alTop;
  Panel1->Height = kTopPanelHeight;
  Panel1->BevelOuter = bvNone;
  Panel3 = new TPanel(this);
  Panel3->Parent = Panel1;
  Panel3->Align = alTop;
  Panel3->Height = kTypeStripHeight;
  Panel3->BevelOuter = bvNone;
  Panel4 = new TPanel(this);
  Panel4->Parent = Panel3;
  Panel4->Align = alRight;
  Panel4->Width = kSpinPanelWidth;
  Panel4->BevelOuter = bvNone;
  SearchPageTab = new msgeform::TNewsTypeStrip(this);
  SearchPageTab->Parent = Panel3;
  SearchPageTab->Align = alClient;
  SearchPageTab->TControl::Font->Name = "宋体";
  Panel2 = new TPanel(this);
  Panel2->Parent = Panel1;
  Panel2->Align = alRight;
  Panel2->Width = kRightPanelWidth;
  Panel2->BevelOuter = bvNone;
  BranchPageTab = new TZKPageTab(this);
  BranchPageTab->Parent = Panel1;
  BranchPageTab->Align = alClient;
  BranchPageTab->Slope = 0;
  BranchPageTab->TControl::Font->Name = "黑体";
  BranchPageTab->TControl::Font->Style = TFontStyles{fsBold};
  BuildListFace();
  NewsBrowserPanel = new TPanel(this);
  NewsBrowserPanel->Parent = this;
  NewsBrowserPanel->Visible = false;
  NewsBrowserPanel->BevelOuter = bvNone;
  // The 240 by 24 hint label is centred by FormResize, which offsets it by half of each size.
  HINT = PlaceControl<TLabel>(this, NewsBrowserPanel, 0, 0, 240, 24);
  WebNewsBrowser = new TCppWebBrowser(this);
  WebNewsBrowser->Parent = NewsBrowserPanel;
  NewsBrowserPanel->OnResize = [this](TObject *s) { NewsBrowserPanelResize(s); };
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Options = TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofPathMustExist};
  SaveDialog1->Filter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*";
  PrintDialog1 = new TPrintDialog(this);
  PrintDialog1->ViewName = "新闻";
  TForm::OnActivate = [this](TObject *s) { FormActivate(s); };
  OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnResize = [this](TObject *s) { FormResize(s); };
}

void TMsgForm::BuildListFace() {
  ComboBox1 = PlaceControl<TXPComboBox>(this, Panel2, 2, 2, 100, 20);
  ComboBox1->DropDownCount = 5;
  // The key router is paused while the search box has the focus, so typed keys stay in the box.
  ComboBox1->OnEnter = [](TObject *) { KeyRouterPaused = true; };
  ComboBox1->OnExit = [](TObject *) { KeyRouterPaused = false; };
  ComboBox1->OnClick = [this](TObject *) {
    // A click activates the view first and only then pauses the router again.
    Activate();
    KeyRouterPaused = true;
  };
  ComboBox1->OnKeyDown = [this](TObject *s, WORD &key, TShiftState) {
    if (key == VK_RETURN) {
      // Enter is zeroed so that the combo box does not handle it too, then it runs the search just
      // as the button does.
      key = 0;
      XPButton1Click(s);
    }
  };
  XPButton1 = PlaceControl<TXPButton>(this, Panel2, 106, 2, 50, 21);
  XPButton1->Caption = "查找";
  XPButton1->Name = "XPButton1";
  ComboBox1->Name = "ComboBox1";
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  NewsList = new TListBox(this);
  NewsList->Parent = this;
  NewsList->Name = "NewsList";
  NewsList->Align = alClient;
  NewsList->BorderStyle = bsNone;
  // Owner-draw fixed, so the ItemHeight set by SetListItemHeight applies to every row.
  NewsList->Style = lbOwnerDrawFixed;
  NewsList->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { NewsListKeyDown(s, k, sh); };
  NewsList->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    NewsListMouseDown(s, b, sh, x, y);
  };
  NewsList->OnDblClick = [this](TObject *s) { NewsListDblClick(s); };
  RichEdit1 = new TRichEdit(this);
  RichEdit1->Parent = this;
  RichEdit1->Align = alClient;
  // The list and the text pane both fill the client area; the text pane starts hidden, and
  // TextShown reports which of the two is up.
  RichEdit1->Visible = false;
  RichEdit1->ReadOnly = true;
  RichEdit1->BorderStyle = bsNone;
  RichEdit1->ScrollBars = ssVertical;
  RichEdit1->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { RichEdit1KeyDown(s, k, sh); };
  RichEdit1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    RichEdit1MouseDown(s, b, sh, x, y);
  };
}

namespace msgeform {

// A "-" caption makes a separator; an empty click handler leaves OnClick unset.
TMenuItem *AddMenuItem(TComponent *owner, TMenuItem *parent, const char *caption,
                       std::function<void(TObject *)> click) {
  auto *item = new TMenuItem(owner);
  item->Caption = caption;
  if (click) item->OnClick = std::move(click);
  parent->Add(item);
  return item;
}

}  // namespace msgeform

void TMsgForm::BuildMenus() {
  using msgeform::AddMenuItem;
  PopupMenu1 = new TPopupMenu(this);
  // Each menu has its own back item: the list's menu uses B1Click and the text pane's uses
  // N8Click.
  B1 = AddMenuItem(this, PopupMenu1->Items, "后退        ESC", [this](TObject *s) { B1Click(s); });
  AddMenuItem(this, PopupMenu1->Items, "-", nullptr);
  P1 = AddMenuItem(this, PopupMenu1->Items, "打印(&P)", [this](TObject *) { PrintView(); });
  NewsList->PopupMenu = PopupMenu1;
  PopupMenu2 = new TPopupMenu(this);
  N8 = AddMenuItem(this, PopupMenu2->Items, "后退        ESC", [this](TObject *s) { N8Click(s); });
  AddMenuItem(this, PopupMenu2->Items, "-", nullptr);
  N3 = AddMenuItem(this, PopupMenu2->Items, "复制(&C)", [this](TObject *s) { N3Click(s); });
  N4 = AddMenuItem(this, PopupMenu2->Items, "另存为(&A)", [this](TObject *s) { N4Click(s); });
  AddMenuItem(this, PopupMenu2->Items, "-", nullptr);
  N7 = AddMenuItem(this, PopupMenu2->Items, "打印(&P)", [this](TObject *) { PrintView(); });
  RichEdit1->PopupMenu = PopupMenu2;
  PopupMenu3 = new TPopupMenu(this);
  NSelTypes = AddMenuItem(this, PopupMenu3->Items, "新闻类型(&T)", [this](TObject *s) { NSelTypesClick(s); });
  NSelTypes->ShortCut = ShortCut('A', TShiftState{ssCtrl});
  SearchPageTab->PopupMenu = PopupMenu3;
  SearchPageTab->OnTitleChange = [this](TObject *s, int i) { SearchPageTabChange(s, i); };
  BranchPageTab->OnTitleChange = [this](TObject *s, int i) { BranchPageTabTitleChange(s, i); };
}

// WebNews defaults to 1, and URL and OEM are read only when it is 1, otherwise they are passed as
// empty. ChooseNewsFace picks the face from these values, the web mode and the stored address. The
// web face skips the type tabs, the search history and the menu captions.
void TMsgForm::ChooseFace(int webMode) {
  using namespace msgeform;
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  const int webNews = cfg->GetInt(kSettingIni, "News", "WebNews", 1);
  const std::string url = webNews == 1 ? Cut(cfg->GetString(kSettingIni, "News", "URL", ""), kUrlBytes) : "";
  const std::string oem = webNews == 1 ? Cut(cfg->GetString(kUserSettingIni, "News", "OEM", ""), kOemChars) : "";
  const NewsFace face = ChooseNewsFace(webNews, url, oem, webMode, AttrUrl(Attr));
  ApplyColors();
  if (face.web) {
    ShowWebFace(face.address);
    return;
  }
  BuildTypeTabs();
  LoadSearchHistory();
  UpdateMenuCaptions();
}

void TMsgForm::ShowWebFace(const std::string &address) {
  // web_ marks this view, while WebPageShown is class-wide; FormActivate needs both before it
  // focuses the browser.
  web_ = true;
  WebNewsBrowser->Navigate(address);
  NewsBrowserPanel->Visible = true;
  Panel1->Visible = false;
  NewsList->Visible = false;
  WebPageShown = true;
  HINT->Caption = "正在获取新闻，请稍候...";
  // The resize is run at once so that the browser panel covers the form straight away.
  FormResize(this);
}

// The cast holds because BuildControls creates SearchPageTab as a TNewsTypeStrip.
RECT TMsgForm::TypeTabRect(int i) const { return static_cast<const msgeform::TNewsTypeStrip *>(SearchPageTab)->TabRect(i); }

bool TMsgForm::TextShown() const { return RichEdit1->Visible; }

// ---------------------------------------------------------------- events

int32_t TMsgForm::NotifyEvent(int32_t code, STKPTR, int32_t param, int32_t) {
  // Code 8 with param 0 posts Page Down to the text pane when it is shown; code 15 zooms by the
  // sign of param. Every code returns 0.
  if (code == 8 && param == 0) {
    if (RichEdit1->Visible && RichEdit1->HandleAllocated()) PostMessageA(RichEdit1->Handle, WM_KEYDOWN, VK_NEXT, 0);
  } else if (code == 15) {
    ApplyZoom(param);
  }
  return 0;
}

void TMsgForm::ApplyZoom(int32_t param) {
  // One step per call whatever the size of param, kept within 0 to 10; each of the three fonts
  // changes by one point.
  int step = 0;
  if (param > 0 && TextZoom < msgeform::kMaxZoom) step = 1;
  if (param < 0 && TextZoom > 0) step = -1;
  if (step == 0) return;
  TextZoom += step;
  TFont *const fonts[] = {RichEdit1->Font, NewsList->Font, NewsList->Canvas->Font};
  for (TFont *font : fonts) font->Size = font->Size + step;
  SetListItemHeight("证", 1.0, 12);
}

void TMsgForm::SetListItemHeight(const char *sample, double factor, int extra) {
  // The canvas takes the list's current font first, so the sample is measured at the new size.
  NewsList->Canvas->Font->Assign(NewsList->Font);
  const int height = NewsList->Canvas->TextHeight(sample);
  // With the step's values, a text height of 16 gives trunc(16 * 1.0) + 12 = 28.
  NewsList->ItemHeight = static_cast<int>(std::trunc(height * factor)) + extra;
}

void TMsgForm::AfterShow() {
  // Link detection and the link bit added to the current event mask make the pane send EN_LINK to
  // WndProc; this happens for both faces. The list face then takes the focus and selects the first
  // type tab.
  RichEdit1->Perform(EM_AUTOURLDETECT, 1, 0);
  const LRESULT mask = RichEdit1->Perform(EM_GETEVENTMASK, 0, 0);
  RichEdit1->Perform(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask) | static_cast<LPARAM>(ENM_LINK));
  if (web_) return;
  if (NewsList->CanFocus()) NewsList->SetFocus();
  SearchPageTabChange(SearchPageTab, 0);
}

void TMsgForm::ApplyColors() {
  using namespace msgeform;
  // Everything sits on scheme colour 27. SetTextFont sets the height again from FONT02 and
  // TextZoom, so the point sizes changed by a zoom step are replaced here.
  const TColor background = static_cast<TColor>(SchemeColor(27));
  RichEdit1->Color = background;
  SetTextFont(RichEdit1->Font, TextZoom, static_cast<TColor>(SchemeColor(46)));
  NewsList->Color = background;
  SetTextFont(NewsList->Font, TextZoom, static_cast<TColor>(SchemeColor(28)));
  // Rows here are 1.8 text heights with nothing added: 16 gives trunc(28.8) = 28.
  SetListItemHeight("啊", 1.8, 0);
  Color = background;
  Panel2->Color = background;
  Panel4->Color = background;
  SearchPageTab->Color = background;
  SearchPageTab->ActiveButtonColor = static_cast<TColor>(SchemeColor(57));
  SearchPageTab->ActiveFontColor = static_cast<TColor>(SchemeColor(58));
  SearchPageTab->ArrowColor = static_cast<TColor>(SchemeColor(57));
  SearchPageTab->ButtonColor = static_cast<TColor>(SchemeColor(58));
  SearchPageTab->SetFontColor(static_cast<TColor>(SchemeColor(57)));
  BranchPageTab->Color = background;
  BranchPageTab->ActiveButtonColor = background;
  BranchPageTab->ActiveFontColor = static_cast<TColor>(SchemeColor(59));
  BranchPageTab->ArrowColor = static_cast<TColor>(SchemeColor(60));
  BranchPageTab->BorderColor = background;
  BranchPageTab->ButtonColor = background;
  BranchPageTab->SetFontColor(static_cast<TColor>(SchemeColor(60)));
  if (CmdBox != nullptr) {
    // The command box takes its colours with a white first scheme colour.
    const int32_t first = ColorTable[0];
    // The first entry is changed only for UpdateColors and restored before the redraw.
    ColorTable[0] = static_cast<int32_t>(RGB(255, 255, 255));
    CmdBox->UpdateColors();
    ColorTable[0] = first;
    CmdBox->Redraw();
  }
}

void TMsgForm::UpdateMenuCaptions() { TMultiViewChild::UpdateMenuCaptions(); }

void TMsgForm::WndProc(TMessage &Message) {
  if (Message.Msg == WM_NOTIFY && Message.LParam != 0) {
    const auto *link = reinterpret_cast<const ENLINK *>(Message.LParam);
    // Every EN_LINK notification from the text pane goes to OpenLink, whatever its mouse message,
    // and none of them reaches the base class.
    if (link->nmhdr.code == EN_LINK && RichEdit1->HandleAllocated() && link->nmhdr.hwndFrom == RichEdit1->Handle) {
      OpenLink(*link);
      Message.Result = 0;
      return;
    }
  }
  if (Message.Msg == kMsgOpenNewsEntry) {
    // WParam and LParam are passed on as the two arguments of the entry to open; this message is
    // not passed to the base class either.
    OpenNewsEntry(static_cast<int32_t>(Message.WParam), static_cast<int32_t>(Message.LParam));
    return;
  }
  TMultiViewChild::WndProc(Message);
}

void TMsgForm::FormActivate(TObject *) {
  // On the web face with a page shown, the browser takes the focus and the key router is paused.
  // Otherwise the visible one of the list and the text pane takes the focus.
  if (WebPageShown && web_) {
    if (WebNewsBrowser->CanFocus()) WebNewsBrowser->SetFocus();
    KeyRouterPaused = true;
    return;
  }
  TWinControl *target = NewsList->Visible ? static_cast<TWinControl *>(NewsList) : RichEdit1;
  if (target->CanFocus()) target->SetFocus();
}

void TMsgForm::FormClose(TObject *Sender, TCloseAction &Action) {
  // The base handling runs first; then the entries are freed, the view leaves the register, and
  // caFree makes the form destroy itself after closing.
  TChildView::FormClose(Sender, Action);
  entries_.clear();
  entries_.shrink_to_fit();
  Unregister(this);
  Action = caFree;
}

// A press anywhere on the form's own area activates the view.
void TMsgForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TMsgForm::FormResize(TObject *Sender) {
  TMultiViewChild::FormResize(Sender);
  NewsBrowserPanel->SetBounds(0, 0, Width, Height);
  // The label is 240 by 24, so these offsets centre it in the form.
  HINT->Left = Width / 2 - 120;
  HINT->Top = Height / 2 - 12;
}

void TMsgForm::NewsBrowserPanelResize(TObject *) {
  WebNewsBrowser->SetBounds(0, 0, NewsBrowserPanel->ClientWidth, NewsBrowserPanel->ClientHeight);
}

void RegisterNewsView() {
  // Kind kViewNews builds a TMsgForm from the pane arguments.
  ViewFactory::Instance().Register(kViewNews, [](const PaneViewArgs &args) -> TMultiViewChild * {
    return new TMsgForm(args);
  });
}
