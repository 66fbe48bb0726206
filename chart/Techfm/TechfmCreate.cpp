// TTechForm: construction (the form, the settings, the panes' indicators,
// the overlays and shares restored from the pane's record), the first show,
// colours, resize and the pane layout.
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmCursors.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartSettings.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/IndexParam.h"
#include "formula/store/ZkIndexManager.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "platform/user/Paint.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"

int32_t ReverseSub = 1;
int32_t MaOnK = 1;

namespace techfm_create {

constexpr uint8_t kClrFontIni = 5;
constexpr int kInfoPanelWidth = 60;
constexpr int kInfoLabelWidth = 58;
constexpr int kInfoLabelHeight = 13;
constexpr int kInfoPanelHeight = 240;  // the settlement row hidden: Label10's top + 1
constexpr int kBarGridColumns = 7;
constexpr int kBarGridColumnWidth = 82;
constexpr int kBarGridFontHeight = 12;
constexpr int32_t kBarListPage = 2;
// Group indexes of the radio items: the layouts are the base's group 1.
constexpr int kPeriodGroup = 2;
constexpr int kWeightGroup = 3;
constexpr int kOverlayScaleGroup = 4;
constexpr int kMainScaleGroup = 5;
constexpr int kFirstPalette = 3;
// Colour-table indexes.
constexpr int kBackground = 0;   // COLOR01
constexpr int kPanelText = 30;   // COLOR31
constexpr int kFixedCells = 33;  // COLOR34
// Right 20 of the login's feature rights allows the three indicators below.
constexpr int kProtectedRightByte = 2;
constexpr uint8_t kProtectedRightBit = 0x08;
constexpr const char *kProtectedNames[] = {"JZBD", "JZGZ", "JZSP"};
// The process-wide settings are read by the first chart only.
bool settingsRead = false;

// A stored 16-byte name as text (it need not end with a NUL).
std::string NameText(const char (&name)[kIndicatorNameSize]) { return std::string(name, strnlen(name, sizeof name)); }

void SetNameText(char (&name)[kIndicatorNameSize], const char *text) {
  std::memset(name, 0, sizeof name);
  std::strncpy(name, text, sizeof name - 1);
}

bool SameNameIgnoringCase(const std::string &a, const char *b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The three indicators need a right of the login; without it they are only
// hidden from the user, which is no protection.
bool IsProtectedName(const std::string &name) {
  for (const char *protectedName : kProtectedNames) {
    if (SameNameIgnoringCase(name, protectedName)) return true;
  }
  return false;
}

bool HasProtectedRight() { return (FeatureRights[kProtectedRightByte] & kProtectedRightBit) != 0; }

// Whether the stored shares of all panes but the last can be taken: each
// finite and within 0 .. 1, together at most 1.
bool StoredSharesUsable(const float (&stored)[kChartPanes - 1], int paneCount) {
  double sum = 0;
  for (int i = 0; i < paneCount - 1; ++i) {
    const double share = stored[i];
    if (!std::isfinite(share) || share < 0 || share > 1) return false;
    sum += share;
  }
  return sum <= 1.0;
}

}  // namespace techfm_create

// ------------------------------------------------------------------ construction

TTechForm::TTechForm(const PaneViewArgs &args) : TDrawView(args, kViewKLine) {
  namespace tc = techfm_create;
  Attr.Kind = kViewKLine;
  CreateComponents();
  ConnectFormEvents();
  for (int i = 0; i < kTechCursors; ++i) Cursors[i] = LoadChartCursor(i);
  CursorIndex = kCursorArrow;
  ZoomLevel = ClampZoomLevel(ConfigureMgr::Instance()->GetInt(tc::kClrFontIni, "Parameter", "ZoomLevel",
                                                              kDefaultZoomLevel));
  ReadSettingsOnce();
  FirstBar = -1;
  const int paneCount = ClampPaneCount(Data->PaneCount == 0 ? 1 : Data->PaneCount);
  Attr.PaneCount = paneCount;
  TakePaneNames();
  ActivePane = paneCount >= 2 ? paneCount - 1 : 0;
  Overlays = nullptr;
  BuildPanes(paneCount);
  if (MaOnK != 0 && tc::SameNameIgnoringCase(tc::NameText(Attr.PaneIndicators[0]), "K")) ApplyIndex("MA", false);
  RestoreOverlays();
  ScaleWidth = Panel2->Width + 1;
  TakePaneShares(paneCount);
  CheckLayoutItem(paneCount);
  ShowStoredBarList();
  ApplyColors();
  UpdateMenuCaptions();
  DoCreate();
}

// The form's own components: the menus added to the base's pop-up menu, the
// indicator and drawing menus, the bar-list grid and the info panel.
void TTechForm::CreateComponents() {
  KeyPreview = true;
  prt->Visible = true;
  BuildMenus();
  BuildIndexPopup();
  BuildLinePopup();
  BuildBarGrid();
  BuildInfoPanel();
}

TMenuItem *TTechForm::NewItem(TMenuItem *parent, const char *caption, TNotifyEvent click, int tag) {
  auto *item = new TMenuItem(this);
  item->Caption = caption;
  item->OnClick = std::move(click);
  item->Tag = tag;
  if (parent != nullptr) parent->Add(item);
  return item;
}

// PopupMenu1 in the K-line chart's order: 商品叠加 .. 技术分析 after the
// base's first items, the period, ex-rights and layout menus after 技术分析,
// and a separator before 联动 with the base's last separator at the end.
void TTechForm::BuildMenus() {
  TMenuItem *root = PopupMenu1->Items;
  auto click = [this](void (TTechForm::*handler)(TObject *)) {
    return TNotifyEvent([this, handler](TObject *s) { (this->*handler)(s); });
  };
  Keckfm->Visible = false;
  Barfm->Visible = false;

  N29 = NewItem(nullptr, "商品叠加      Ctrl+O", click(&TTechForm::N29Click));
  D1 = NewItem(nullptr, "叠加坐标(&D)", nullptr);
  R1 = NewItem(D1, "相对坐标(&R)", click(&TTechForm::R1Click), 0);
  R2 = NewItem(D1, "绝对坐标(&A)", click(&TTechForm::R1Click), 1);
  N20 = NewItem(nullptr, "套利分析      Ctrl+A", click(&TTechForm::N20Click));
  NZoneStat = NewItem(nullptr, "区间统计(&Q)", click(&TTechForm::NZoneStatClick));
  NLine = NewItem(nullptr, "画线工具      Alt+F12", click(&TTechForm::NLineClick));
  int at = root->IndexOf(Nanaly);
  for (TMenuItem *item : {N29, D1, N20, NZoneStat, NLine}) root->Insert(at++, item);

  // 技术分析: the scale and reversal submenus and the indicator commands
  // around the base's N3; the indicator list follows N15.
  C1 = NewItem(nullptr, "主图坐标(&C)", nullptr);
  V1 = NewItem(C1, "数值坐标(&V)", click(&TTechForm::V1Click), 0);
  P1 = NewItem(C1, "百分比坐标(&P)", click(&TTechForm::V1Click), 1);
  L1 = NewItem(C1, "对数坐标(&L)", click(&TTechForm::V1Click), 2);
  L1->Visible = false;
  N36 = NewItem(nullptr, "坐标反转(&E)", click(&TTechForm::N36Click));
  N37 = NewItem(N36, "启用          Ctrl+R", click(&TTechForm::N37Click));
  N39 = NewItem(N36, "反转副图(&S)", click(&TTechForm::N39Click));
  N39->Checked = true;
  N24 = NewItem(nullptr, "-", nullptr);
  EraseIdx = NewItem(nullptr, "删除指标(&D)", click(&TTechForm::EraseIdxClick));
  EraseIdx->Visible = false;
  N3->Caption = "指标参数(&P)";
  N3->Enabled = true;
  N3->OnClick = click(&TTechForm::N3Click);
  at = Nanaly->IndexOf(N3);
  for (TMenuItem *item : {C1, N36, N24, EraseIdx}) Nanaly->Insert(at++, item);
  R3 = NewItem(Nanaly, "参考线(&R)", click(&TTechForm::R3Click));
  N26 = NewItem(Nanaly, "-", nullptr);
  N30 = NewItem(Nanaly, "指标管理      Ctrl+F", click(&TTechForm::N30Click));
  N15 = NewItem(Nanaly, "-", nullptr);

  N23 = NewItem(nullptr, "-", nullptr);
  N1 = NewItem(nullptr, "变换周期(&C)", nullptr);
  struct PeriodItem {
    TMenuItem **item;
    const char *caption;
    int period;
  };
  const PeriodItem periods[] = {
      {&N12, "日线        6", 8},    {&N13, "周线        7", 9},     {&N14, "月线        8", 10},
      {&N17, "季线        9", 11},   {&N21, "任意天      D", 12},    {&N16, "1分钟       1", 1},
      {&N31, "3分钟", 2},            {&N51, "5分钟       2", 4},     {&N151, "15分钟      3", 5},
      {&N301, "30分钟      4", 6},   {&N601, "60分钟      5", 7},     {&N1201, "120分钟", 13},
      {&N2401, "240分钟", 14},       {&N22, "任意分      M", 3},
  };
  for (const PeriodItem &p : periods) {
    *p.item = NewItem(N1, p.caption, click(&TTechForm::N12Click), p.period);
    (*p.item)->RadioItem = true;
    (*p.item)->GroupIndex = techfm_create::kPeriodGroup;
  }
  N12->Checked = true;
  NWeight = NewItem(nullptr, "除权状态(&W)", nullptr);
  N25 = NewItem(NWeight, "不除权(&R)", click(&TTechForm::N25Click), 0);
  NewItem(NWeight, "-", nullptr);
  N27 = NewItem(NWeight, "前复权      Ctrl+V", click(&TTechForm::N25Click), 1);
  N28 = NewItem(NWeight, "后复权      Ctrl+B", click(&TTechForm::N25Click), 2);
  for (TMenuItem *item : {N25, N27, N28}) {
    item->RadioItem = true;
    item->GroupIndex = techfm_create::kWeightGroup;
  }
  N25->Checked = true;
  for (TMenuItem *item : {R1, R2}) {
    item->RadioItem = true;
    item->GroupIndex = techfm_create::kOverlayScaleGroup;
  }
  R1->Checked = true;
  for (TMenuItem *item : {V1, P1, L1}) {
    item->RadioItem = true;
    item->GroupIndex = techfm_create::kMainScaleGroup;
  }
  V1->Checked = true;
  at = root->IndexOf(Nanaly) + 1;
  for (TMenuItem *item : {N23, N1, NWeight}) root->Insert(at++, item);

  // 视图组合: the base's four layouts and two more; the tag is the count.
  N18 = NewItem(N6, "五图组合(&5)", nullptr, 5);
  N19 = NewItem(N6, "六图组合(&6)", nullptr, 6);
  int tag = 1;
  for (TMenuItem *item : {N7, N8, N9, N10, N18, N19}) {
    item->Tag = tag++;
    item->RadioItem = true;
    item->GroupIndex = 1;
    item->OnClick = click(&TTechForm::N7Click);
  }

  N5->OnClick = click(&TTechForm::N5Click);
  NProperty->OnClick = click(&TTechForm::NPropertyClick);
  NProperty->Enabled = static_cast<bool>(ShowQuoteOptionDialog);
  N32 = NewItem(nullptr, "-", nullptr);
  root->Insert(root->IndexOf(NSync), N32);
  root->Add(N4);  // moves the base's separator to the end
}

void TTechForm::BuildIndexPopup() {
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->AutoPopup = false;
  TMenuItem *root = PopupMenu2->Items;
  D2 = NewItem(root, "删除指标(&D)", [this](TObject *s) { EraseIdxClick(s); });
  NewItem(root, "-", nullptr);
  P2 = NewItem(root, "指标参数(&P)", [this](TObject *s) { N3Click(s); });
  F1 = NewItem(root, "修改公式(&F)", [this](TObject *s) { F1Click(s); });
}

void TTechForm::BuildLinePopup() {
  DelPopMenu = new TPopupMenu(this);
  DelPopMenu->AutoPopup = false;
  TMenuItem *root = DelPopMenu->Items;
  DelLine = NewItem(root, "删除画线(&E)", [this](TObject *s) { DelLineClick(s); }, -1);
  A1 = NewItem(root, "全部删除(&A)", [this](TObject *s) { A1Click(s); });
  N35 = NewItem(root, "画线属性(&P)", [this](TObject *s) { N35Click(s); });
}

// The bar-list page: seven columns over the whole client area, hidden until
// the page is chosen.
void TTechForm::BuildBarGrid() {
  namespace tc = techfm_create;
  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->Parent = this;
  DrawGrid1->Visible = false;
  DrawGrid1->Align = alClient;
  DrawGrid1->ColCount = tc::kBarGridColumns;
  DrawGrid1->DefaultColWidth = tc::kBarGridColumnWidth;
  DrawGrid1->RowCount = 2;
  DrawGrid1->FixedCols = 0;
  DrawGrid1->Options = TGridOptions{} << goHorzLine << goColSizing << goRowSelect << goThumbTracking;
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->Font->Name = "Tahoma";
  DrawGrid1->Font->Height = -tc::kBarGridFontHeight;
  DrawGrid1->Color = clBlack;
  DrawGrid1->PopupMenu = PopupMenu1;
  DrawGrid1->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rc, TGridDrawState st) {
    DrawGrid1DrawCell(s, c, r, rc, st);
  };
  DrawGrid1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    DrawGrid1MouseDown(s, b, sh, x, y);
  };
}

TLabel *TTechForm::AddInfoLabel(int top, const char *caption) {
  namespace tc = techfm_create;
  auto *label = new TLabel(this);
  label->Parent = Panel2;
  label->AutoSize = false;
  label->Alignment = taCenter;
  label->Transparent = true;
  label->SetBounds(1, top, tc::kInfoLabelWidth, tc::kInfoLabelHeight);
  label->Caption = caption;
  return label;
}

// The info window: captions and values of the bar under the cursor, one
// row pair every 28 pixels below the bar's time.
void TTechForm::BuildInfoPanel() {
  namespace tc = techfm_create;
  Panel2 = new TPanel(this);
  Panel2->Parent = this;
  Panel2->Visible = false;
  Panel2->BevelOuter = bvNone;
  Panel2->SetBounds(0, 0, tc::kInfoPanelWidth, tc::kInfoPanelHeight);
  Panel2->Font->Name = "Arial";
  Panel2->Font->Color = clWhite;
  Panel2->Caption = "";
  constexpr const char *kEmpty = "------";
  Label11 = AddInfoLabel(1, kEmpty);
  Label5 = AddInfoLabel(15, "开    盘");
  Label15 = AddInfoLabel(28, kEmpty);
  Label6 = AddInfoLabel(43, "最    高");
  Label16 = AddInfoLabel(56, kEmpty);
  Label7 = AddInfoLabel(71, "最    低");
  Label17 = AddInfoLabel(84, kEmpty);
  Label4 = AddInfoLabel(99, "收    盘");
  Label14 = AddInfoLabel(112, kEmpty);
  Label8 = AddInfoLabel(127, "成 交 量");
  Label18 = AddInfoLabel(140, kEmpty);
  Label9 = AddInfoLabel(155, "成交金额");
  Label19 = AddInfoLabel(168, kEmpty);
  Label2 = AddInfoLabel(183, "涨    跌");
  Label12 = AddInfoLabel(196, kEmpty);
  Label3 = AddInfoLabel(211, "幅    度");
  Label13 = AddInfoLabel(224, kEmpty);
  Label10 = AddInfoLabel(239, "结    算");
  Label20 = AddInfoLabel(252, kEmpty);
  Label10->Visible = false;
  Label20->Visible = false;
}

// The close reaches this view's handler; the menus' pop-up and the right
// click go to the chart's own; FormCreate runs when the construction ends.
void TTechForm::ConnectFormEvents() {
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  OnContextPopup = [this](TObject *s, POINT p, bool &handled) { FormContextPopup(s, p, handled); };
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  OnCreate = [this](TObject *s) { FormCreate(s); };
}

void TTechForm::ReadSettingsOnce() {
  namespace tc = techfm_create;
  if (tc::settingsRead) return;
  tc::settingsRead = true;
  ConfigureMgr *config = ConfigureMgr::Instance();
  ReverseSub = config->GetInt(tc::kClrFontIni, "Parameter", "ReverseSub", 1);
  MaOnK = config->GetInt(tc::kClrFontIni, "Parameter", "MaOnK", 1);
  LoadChartSettings();
}

void TTechForm::TakePaneNames() {
  std::memcpy(Attr.PaneIndicators, Data->PaneIndicators, sizeof Attr.PaneIndicators);
}

void TTechForm::BuildPanes(int paneCount) {
  for (int i = 0; i < paneCount; ++i) {
    BuildPane(i);
    AssignDefaultChainColors(PaneIndex[i]);
  }
}

// The pane's indicator from the formula store; "K" in the main pane and
// "VOL" in the others stand in for one the store cannot give or the user
// has no right to.
void TTechForm::BuildPane(int pane) {
  namespace tc = techfm_create;
  CZkIndex *index = NewChartIndex();
  PaneIndex[pane] = index;
  if (index == nullptr) return;
  char (&name)[kIndicatorNameSize] = Attr.PaneIndicators[pane];
  const char *fallback = pane == 0 ? "K" : "VOL";
  if (tc::IsProtectedName(tc::NameText(name)) && !tc::HasProtectedRight()) tc::SetNameText(name, fallback);
  const CZkIndexManager &store = GetZkIndexManager();
  bool copied = store.CopyIndex(tc::NameText(name).c_str(), index) != 0;
  if (!copied) {
    tc::SetNameText(name, fallback);
    copied = store.CopyIndex(fallback, index) != 0;
  }
  if (!copied) return;
  LoadIndexParams(index, Attr.Period);
  if (pane != 0) return;
  RestoreRefLines(index);
  if (Data->OverlayInstruments[0].market >= GetMarketCount()) ChainStoredIndexes(index);
}

// The main pane's reference lines come from the reference-line file when
// the series loads; the stored ones are only handed over.
void TTechForm::RestoreRefLines(CZkIndex *index) {
  index->refLineCount = 0;
  for (int k = 0; k < kRefLinesPerPane; ++k) {
    const RefLineSlot &slot = Data->RefLines[0][k];
    if (std::isnan(slot.Value)) break;
    index->RestoreRefLine(static_cast<uint32_t>(k), &slot);
  }
}

// The stored main-chart indicators, appended to the main pane's chain up to
// the first empty name; one the store cannot give is left out.
void TTechForm::ChainStoredIndexes(CZkIndex *main) {
  CZkIndex *last = main;
  while (last->next != nullptr) last = last->next;
  for (int k = 0; k < kOverlays; ++k) {
    const std::string name = techfm_create::NameText(Data->OverlayIndicators[k]);
    if (name.empty()) break;
    CZkIndex *index = NewChartIndex();
    if (index == nullptr) continue;
    if (GetZkIndexManager().CopyIndex(name.c_str(), index) == 0) {
      delete index;
      continue;
    }
    LoadIndexParams(index, Attr.Period);
    last->next = index;
    last = index;
  }
}

// The arbitrage leg when the record says so and it still resolves, else
// every stored instrument that resolves as an overlay.
void TTechForm::RestoreOverlays() {
  const STKPTR first = Data->OverlayInstruments[0];
  if (first.market == kNoMarket) return;
  if (Data->OverlayNoIndicator != 0 && first.GetNameRecord() != nullptr) {
    SetArbitrage(first, Data->OverlayParam, Data->OverlayFlag, false);
    return;
  }
  for (int k = 0; k < kOverlays; ++k) {
    const STKPTR instrument = Data->OverlayInstruments[k];
    if (instrument.market == kNoMarket) break;
    if (instrument.GetNameRecord() != nullptr) AddOverlay(instrument, Data->OverlayFlag != 0, false);
  }
}

// The stored shares when the record holds a main share (the last pane takes
// the rest), else the defaults of the pane count.
void TTechForm::TakePaneShares(int paneCount) {
  const float (&stored)[kChartPanes - 1] = Data->PaneRatios;
  if (stored[0] != 0 && techfm_create::StoredSharesUsable(stored, paneCount)) {
    double rest = 1.0;
    for (int i = 0; i < kTechPanes; ++i) PaneShares[i] = 0;
    for (int i = 0; i < paneCount - 1; ++i) {
      PaneShares[i] = stored[i];
      rest -= stored[i];
    }
    PaneShares[paneCount - 1] = rest;
  } else {
    SetDefaultShares(paneCount);
  }
  std::memcpy(PaneSharesAlt, PaneShares, sizeof PaneSharesAlt);
}

void TTechForm::SetDefaultShares(int paneCount) {
  const int count = ClampPaneCount(paneCount);
  for (int i = 0; i < kTechPanes; ++i) PaneShares[i] = kDefaultPaneShares[count - 1][i];
}

void TTechForm::CheckLayoutItem(int paneCount) {
  TMenuItem *const items[kTechPanes] = {N7, N8, N9, N10, N18, N19};
  items[ClampPaneCount(paneCount) - 1]->Checked = true;
}

void TTechForm::ShowStoredBarList() {
  if (Attr.ModeFlags != techfm_create::kBarListPage || DrawGrid1->Visible) return;
  DrawGrid1->Visible = true;
  DrawGrid1->SetFocus();
}

void TTechForm::FormCreate(TObject *) {
  OnResize = nullptr;
  OnPaint = nullptr;
  OnKeyDown = nullptr;
  OnKeyUp = nullptr;
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
}

// ------------------------------------------------------------------ first show

void TTechForm::AfterShow() {
  TDrawView::AfterShow();
  OnPaint = [this](TObject *s) { FormPaint(s); };
  Update();
  LoadExRights();
  AttachSeries(0, true);
  LoadSeries(true, true, 0);
  RecalcIndicators(nullptr, false);
  OnResize = [this](TObject *s) { FormResize(s); };
  FormResize(this);
  MsgPagePaint(nullptr);
  OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { FormKeyUp(s, key, shift); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
}

// ------------------------------------------------------------------ colours

void TTechForm::ApplyColors() {
  namespace tc = techfm_create;
  LoadChartSettings();
  MaOnK = ConfigureMgr::Instance()->GetInt(tc::kClrFontIni, "Parameter", "MaOnK", 1);
  TDrawView::ApplyColors();
  Panel2->Font->Color = static_cast<TColor>(ColorTable[tc::kPanelText]);
  Panel2->Color = static_cast<TColor>(ColorTable[tc::kBackground]);
  DrawGrid1->Color = static_cast<TColor>(ColorTable[tc::kBackground]);
  DrawGrid1->FixedColor = static_cast<TColor>(ColorTable[tc::kFixedCells]);
  const auto inverted = static_cast<TColor>(static_cast<uint32_t>(Panel2->Color) ^ 0xFFFFFFu);
  for (TLabel *label : {Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label18, Label19, Label20})
    label->Font->Color = inverted;
  for (CZkIndex *index : PaneIndex) AssignDefaultChainColors(index);
  if (HasRealOverlays()) ColorOverlays();
  if (OnResize) OnResize(this);
  RedrawScreen(true);
}

void TTechForm::AssignDefaultChainColors(CZkIndex *head) {
  int palette = techfm_create::kFirstPalette;
  for (CZkIndex *index = head; index != nullptr; index = index->next) palette = index->AssignDefaultColors(palette);
}

// ------------------------------------------------------------------ resize and layout

void TTechForm::FormResize(TObject *Sender) {
  TDrawView::FormResize(Sender);
  if (DrawGrid1->Visible && ChartCmdBox != nullptr) ShowWindow(ChartCmdBox->GetHandle(), SW_HIDE);
  if (!ChartSizeUnchanged()) {
    LayoutPanes();
    HDC dc = GetDC(Handle);
    Canvas.Create(dc, ChartRect.right, ChartRect.bottom);
    ReleaseDC(Handle, dc);
    PlaceInfoPanel();
  }
  PaintTechChart();
  RedrawScreen(true);
}

// The chart already spans the client area less the visible side panel.
bool TTechForm::ChartSizeUnchanged() const {
  const int panel = Panel1->Visible ? static_cast<int>(Panel1->Width) : 0;
  return ChartRect.right - ChartRect.left == ClientWidth - panel &&
         ChartRect.bottom - ChartRect.top == static_cast<int>(ClientHeight);
}

// The chart fills the client area beside the side panel; below the title
// row the panes share the height above the time-axis row, each but the
// last by its share, the last taking the rest.
void TTechForm::LayoutPanes() {
  const bool panel = Panel1->Visible;
  const int panelWidth = panel ? static_cast<int>(Panel1->Width) : 0;
  const int left = panel && Panel1->Align == alLeft ? panelWidth : 0;
  ChartRect = RECT{left, 0, left + ClientWidth - panelWidth, ClientHeight};
  int y = ChartRect.top + kTitleRowHeight;
  const int height = ChartRect.bottom - ChartRect.top - kTitleRowHeight - kTimeAxisRowHeight;
  const int count = PaneCount();
  for (int i = 0; i < kTechPanes; ++i) PaneRect[i] = RECT{0, 0, 0, 0};
  for (int i = 0; i < count - 1; ++i) {
    const int bottom = static_cast<int>(height * PaneShares[i] + y);
    PaneRect[i] = RECT{ChartRect.left, y, ChartRect.right, bottom};
    y = bottom;
  }
  PaneRect[count - 1] = RECT{ChartRect.left, y, ChartRect.right, ChartRect.bottom - kTimeAxisRowHeight};
}

// Over the price-scale strip, below the title row and the main pane's
// title line.
void TTechForm::PlaceInfoPanel() {
  const int x = ScaleOnRight() ? ChartRect.right - ScaleWidth + 1 : ChartRect.left + 1;
  Panel2->SetBounds(x, ChartRect.top + kTitleRowHeight + kPaneTitleHeight, Panel2->Width, Panel2->Height);
}

void TTechForm::SyncPaneRatios() {
  const int count = PaneCount();
  double total = 0;
  for (int i = 0; i < count; ++i) total += PaneRect[i].bottom - PaneRect[i].top;
  if (total <= 0) return;
  for (int i = 0; i < count; ++i) PaneShares[i] = (PaneRect[i].bottom - PaneRect[i].top) / total;
}

// ------------------------------------------------------------------ small queries

int TTechForm::PaneCount() const { return ClampPaneCount(Attr.PaneCount); }

bool TTechForm::ScaleHidden() const { return (Attr.Property & 0x20) != 0; }

bool TTechForm::ScaleOnRight() const { return (Attr.Property & 0x40) != 0; }

int TTechForm::PlotLeft(const RECT &pane) const {
  return !ScaleHidden() && !ScaleOnRight() ? pane.left + ScaleWidth : pane.left;
}

int TTechForm::PlotRight(const RECT &pane) const {
  return !ScaleHidden() && ScaleOnRight() ? pane.right - ScaleWidth : pane.right;
}

CZkIndex *TTechForm::NewChartIndex() {
  auto *index = new (std::nothrow) CZkIndex;
  if (index != nullptr) index->calcTimeLimit = CalcTimeLimit;
  return index;
}

void TTechForm::SeriesTypeOfPeriod(uint8_t &type, uint32_t &period) const {
  CycleToSeriesType(Attr.Period, Attr.TopRowOrN, type, period);
}

// ------------------------------------------------------------------ registration

void RegisterTechFormView() {
  ViewFactory::Instance().Register(kViewKLine,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TTechForm(args); });
}
