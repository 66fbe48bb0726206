// Fixture of the side-panel, drop and menu tests of the chart-view base: the
// view-base tree (standard markets, four blocks, a recording main window,
// a page), a colour scheme whose entries all differ, known fonts, the
// option data loaded from the markets, and a chart view that records what
// the base asks of its subclass. Components the form has not made are made
// here the way the form makes them, so that the tests stand on their own.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tests/views/base/ViewBaseTest.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace dviewpanel {

// Instruments of the standard tree.
inline STKPTR Index000001() { return STKPTR(0, 0); }
inline STKPTR FuturesAB() { return STKPTR(1, 0); }       // no options
inline STKPTR FuturesCu() { return STKPTR(1, 1); }       // one option
inline STKPTR OptionCu() { return STKPTR(1, 2); }        // kind type 110
inline STKPTR Bond102() { return STKPTR(3, 12); }        // kind type 102
inline STKPTR Bond202() { return STKPTR(3, 13); }        // kind type 202

// A chart view that records the instruments it is told to show and the
// operations its subclasses would carry out.
class ChartView : public TDrawView {
 public:
  using TDrawView::TDrawView;

  struct Notice {
    int32_t code;
    uint32_t instrument;
    int32_t param;
    int32_t data;
  };
  std::vector<Notice> notices;
  std::vector<int> sidePages;
  int prints = 0;
  int panelToggles = 0;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override {
    if (code != 0) notices.push_back({code, instrument.ToInt(), param, data});
    return TDrawView::NotifyEvent(code, instrument, param, data);
  }
  void SwitchSidePage(int command) override { sidePages.push_back(command); }
  void PrintView() override { ++prints; }
  void OnInfoPanelToggled() override { ++panelToggles; }
};

class DviewPanelTest : public viewtest::ViewBaseTest {
 protected:
  void SetUp() override {
    ViewBaseTest::SetUp();
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    std::memcpy(savedFonts_, FontTable, sizeof savedFonts_);
    for (int n = 1; n <= kColorCount; ++n) ColorTable[n - 1] = static_cast<int32_t>(Colour(n));
    SetFont(3, 0, 12, "宋体");
    SetFont(4, 0, 14, "Tahoma");
    CreateViewFonts();
    // The copper option's trading code names its underlying, so that the
    // option data lists it under cu1509.
    storetest::CopyText(GetMarketData(1)->mappedCodes[2].code, sizeof GetMarketData(1)->mappedCodes[2].code,
                        "CU1509C50000");
    auto *options = static_cast<OptionsDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kOptionsDataCenter));
    options->LoadData(nullptr);
  }
  void TearDown() override {
    for (ChartView *view : views_) {
      if (view->TickDetailAgent >= 0) {
        DetachDataAgent(view->TickDetailAgent, reinterpret_cast<intptr_t>(static_cast<HWND>(view->Handle)),
                        kAttachWindow);
      }
    }
    ViewBaseTest::TearDown();
    DataCenter::FreeInstance();
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    std::memcpy(FontTable, savedFonts_, sizeof savedFonts_);
    CreateViewFonts();
  }

  // Colour n of the scheme: every entry different, none black or white.
  static COLORREF Colour(int n) { return RGB(20 + n * 3, 210 - n * 2, 40 + n); }

  static void SetFont(int entry, uint8_t style, int32_t height, const char *face) {
    FontRecord &f = FontTable[entry];
    f = FontRecord{};
    f.style = style;
    f.height = height;
    std::strncpy(f.face, face, sizeof f.face - 1);
  }

  // The options the option data gives for an instrument.
  static std::vector<STKPTR> OptionsOf(STKPTR instrument) {
    auto *options = static_cast<OptionsDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kOptionsDataCenter));
    return options->GetOptionList(instrument);
  }

  // A shown chart view of the kind on the instrument, as large as the
  // page, with its side panel shown and its instrument's options listed.
  ChartView *MakeView(uint16_t kind, STKPTR instrument) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kind, attr);
    attr.Kind = kind;
    attr.Instrument = instrument;
    PaneViewArgs args;
    args.page = page;
    args.attr = &attr;
    auto *view = new ChartView(args, kind);
    views_.push_back(view);
    MakeMissingComponents(view);
    view->SetBounds(0, 0, 400, 300);
    view->Show();
    view->Panel1->Visible = true;
    view->OptionList = OptionsOf(instrument);
    return view;
  }

  // Shows another instrument as the chart subclasses do, as far as the side
  // panel is concerned.
  static void ShowInstrument(ChartView *view, STKPTR instrument) {
    view->Attr.Instrument = instrument;
    view->OptionList = OptionsOf(instrument);
    view->ResetSidePanel();
  }

  static std::vector<std::string> Tabs(const ChartView *view) {
    std::vector<std::string> out;
    for (int i = 0; i < view->TabChooser->Tabs->Count; ++i) out.push_back(view->TabChooser->Tabs->Strings[i]());
    return out;
  }
  static std::string SelectedTab(const ChartView *view) {
    const int i = view->TabChooser->TabIndex;
    return i >= 0 ? view->TabChooser->Tabs->Strings[i]() : std::string();
  }

 private:
  // The side panel's parts, the tabs' events and the pop-up menu's items
  // this base reads, where the form did not make them.
  static void MakeMissingComponents(ChartView *v) {
    if (v->Panel1 == nullptr) {
      v->Panel1 = new TPanel(v);
      v->Panel1->Parent = v;
      v->Panel1->Align = alRight;
      v->Panel1->Width = 162;
      v->Panel1->OnResize = [v](TObject *s) { v->Panel1Resize(s); };
      v->Panel1->OnClick = [v](TObject *s) { v->Panel1Click(s); };
    }
    if (v->MsgPage == nullptr) {
      v->MsgPage = new TPaintBox(v);
      v->MsgPage->Parent = v->Panel1;
      v->MsgPage->Align = alTop;
    }
    for (TStringGrid **grid : {&v->StringGrid1, &v->StringGrid2}) {
      if (*grid != nullptr) continue;
      *grid = new TStringGrid(v);
      (*grid)->Parent = v->Panel1;
    }
    if (v->TabChooser == nullptr) MakeTabs(v);
    if (v->PriceVolume == nullptr) {
      v->PriceVolume = new TPaintBox(v);
      v->PriceVolume->Parent = v->Panel1;
      v->PriceVolume->Align = alTop;
      v->PriceVolume->Visible = false;
    }
    if (v->PaintBox1 == nullptr) {
      v->PaintBox1 = new TPaintBox(v);
      v->PaintBox1->Parent = v->Panel1;
      v->PaintBox1->Visible = false;
    }
    if (v->PopupMenu1 == nullptr) MakeMenu(v);
  }

  static void MakeTabs(ChartView *v) {
    v->TabChooser = new TZenkTabSet(v);
    TZenkTabSet *t = v->TabChooser;
    t->Parent = v->Panel1;
    t->Align = alBottom;
    t->Height = 16;
    t->Style = tsOwnerDraw;
    t->OnChange = [v](TObject *s, int tab, bool &allow) { v->TabChooserChange(s, tab, allow); };
    t->OnMeasureTab = [v](TObject *s, int i, int &w) { v->TabChooserMeasureTab(s, i, w); };
    t->OnDrawTab = [v](TObject *s, TCanvas *c, const RECT &r, int i, bool sel) {
      v->TabChooserDrawTab(s, c, r, i, sel);
    };
    t->OnDrawBackGround = [v](TObject *s, HDC dc, RECT *r) { v->TabChooserDrawBackGround(s, dc, r); };
    t->OnDrawItem = [v](TObject *s, HDC dc, RECT *r, const AnsiString &caption, bool sel, bool hot) {
      v->TabChooserDrawItem(s, dc, r, caption, sel, hot);
    };
    t->OnLButtonDown = [v](TObject *s, int i, int offset) { return v->TabChooserLButtonDown(s, i, offset); };
  }

  static TMenuItem *Item(ChartView *v, TMenuItem *parent, const char *caption, TNotifyEvent click) {
    auto *item = new TMenuItem(v->PopupMenu1);
    item->Caption = caption;
    item->OnClick = std::move(click);
    parent->Add(item);
    return item;
  }

  static void MakeMenu(ChartView *v) {
    v->PopupMenu1 = new TPopupMenu(v);
    v->PopupMenu1->AutoPopup = false;
    v->PopupMenu1->OnPopup = [v](TObject *s) { v->PopupMenu1Popup(s); };
    TMenuItem *root = v->PopupMenu1->Items;
    v->Back = Item(v, root, "后退          ESC", [v](TObject *s) { v->BackClick(s); });
    v->Changeform = Item(v, root, "变换画面(&G)", nullptr);
    v->Repfm = Item(v, v->Changeform, "报价画面(&P)", [v](TObject *s) { v->RepfmClick(s); });
    v->TstlReptfm1 = Item(v, v->Changeform, "期权报价(&O)", [v](TObject *s) { v->TstlReptfmClick(s); });
    v->Tickfm = Item(v, v->Changeform, "闪电图        0", [v](TObject *s) { v->TickfmClick(s); });
    v->Minfm = Item(v, v->Changeform, "分时图(&M)", [v](TObject *s) { v->MinfmClick(s); });
    v->Keckfm = Item(v, v->Changeform, "K线图         F5", [v](TObject *s) { v->KeckfmClick(s); });
    v->Newsfm = Item(v, v->Changeform, "新闻资讯      F9", [v](TObject *s) { v->NewsfmClick(s); });
    v->Detailfm = Item(v, v->Changeform, "成交报表      F1", [v](TObject *s) { v->DetailfmClick(s); });
    v->Barfm = Item(v, v->Changeform, "价量分布      F2", [v](TObject *s) { v->BarfmClick(s); });
    v->N2 = Item(v, root, "变更商品(&T)", [v](TObject *s) { v->N2Click(s); });
    v->N2->Enabled = false;
    v->AddBk = Item(v, root, "加入自选      Ctrl+Z", nullptr);
    v->A2 = Item(v, root, "加入预警(&A)", [v](TObject *s) { v->A2Click(s); });
    v->N5 = Item(v, root, "信息窗口      Ctrl+L", [v](TObject *s) { v->N5Click(s); });
    v->dadantiqu = Item(v, root, "大单提取(&F)", [v](TObject *s) { v->dadantiquClick(s); });
    v->NSync = Item(v, root, "联动(&S)", [v](TObject *s) { v->NSyncClick(s); });
    v->prt = Item(v, root, "打印(&P)", [v](TObject *s) { v->prtClick(s); });
    v->prt->Visible = false;
  }

  std::vector<ChartView *> views_;
  int32_t savedColours_[kColorCount];
  FontRecord savedFonts_[kFontCount];
};

}  // namespace dviewpanel
