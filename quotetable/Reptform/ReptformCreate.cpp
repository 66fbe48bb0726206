#include <algorithm>
#include <cstring>

#include "core/config/Configure.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

float SelectedRowZoom = 1.0f;
int32_t SelectedRowParam = 1;
int32_t BSZoom2 = 0;

namespace {

constexpr uint8_t kReportSettingIni = 4;  // Setting.ini
constexpr int kToolPanelHeight = 20;
constexpr int kVertBarWidth = 16;
constexpr int kHorzBarWidth = 200;

bool BlockHolds(const BlockRecord *block, const STKPTR &instrument) {
  if (block == nullptr || block->members == nullptr) return false;
  for (int i = 0; i < block->count; ++i) {
    const BLKSTKPTR &m = block->members[i];
    if (m.market == instrument.market && m.index == instrument.index) return true;
  }
  return false;
}

}  // namespace

TReport::TReport(const PaneViewArgs &args) : TReport(args.page, args.node, args.history, args.data, args.attr) {}

TReport::TReport(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data,
                 const VIEW_ATTR_15 *attr)
    : TChildView(page, node, history, data, attr) {
  ResetToTop = 0;
  CreateComponents();
  TakeAttributes(attr);
  TakePaneData();
  PlaceInstrument();
  LoadColumnSets(ColumnSetFallback{Attr.ColumnCount, Attr.Columns, Attr.FixedColumns});
  Rows = new BLKSTKPTR[kReportMaxRows]();
  SortKeys = new double[kReportMaxRows]();
  HighlightTick = 0;
  CurrentBlock = nullptr;
  RowCount = 0;
  CurrentTab = 0;
  const MainFrameServices *host = GetMainFrameServices();
  GridLines = host != nullptr && host->QuoteGridLines() ? 1 : 0;
  InvertDisplay = ConfigureMgr::Instance()->GetInt(kReportSettingIni, "Parameter", "InvertDisplay", 0);
  InstallScrollBarProc();
  NameFont = ValueFont = HeaderFont = BidAskFont = nullptr;
  const int32_t savedSort = Attr.SortColumn;
  ApplyColors();
  RestoreSortColumn(savedSort);
  SortDescending = 1;
  RankingRequestSeq = 0;
  UpdateMenuCaptions();
}

TReport::~TReport() {
  ReleaseDropTarget();
  RemoveScrollBarProc();
  delete[] Rows;
  Rows = nullptr;
  delete[] SortKeys;
  SortKeys = nullptr;
  DeleteFonts();
}

void TReport::CreateComponents() {
  DrawGrid1 = new TMsgDrawGrid(this);
  DrawGrid1->Parent = this;
  DrawGrid1->Align = alClient;
  // The view paints every cell and its own lines, and scrolls with its own
  // bars; the user may drag columns to new places. No frame: the rows and
  // columns fill the client area the view's geometry measures.
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->GridLineWidth = 0;
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->BorderStyle = bsNone;
  DrawGrid1->Options = TGridOptions{} << goColMoving;
  DrawGrid1->FixedRows = 1;
  ToolPanel = new TPanel(this);
  ToolPanel->Parent = this;
  ToolPanel->Align = alBottom;
  ToolPanel->Height = kToolPanelHeight;
  Tabs = new TZenkTabSet(this);
  Tabs->Parent = ToolPanel;
  Tabs->Align = alClient;
  Tabs->OnChange = [this](TObject *sender, int tab, bool &allow) { TabsChange(sender, tab, allow); };
  Panel1 = new TPanel(this);
  Panel1->Parent = ToolPanel;
  Panel1->Align = alRight;
  Panel1->Width = kHorzBarWidth;
  ScrollBar1 = new TZenkScrollBar(this);
  ScrollBar1->Parent = Panel1;
  ScrollBar1->Align = alClient;
  Panel2 = new TPanel(this);
  Panel2->Parent = this;
  Panel2->Align = alRight;
  Panel2->Width = kVertBarWidth;
  Panel3 = new TPanel(this);
  Panel3->Parent = Panel2;
  Panel3->Align = alTop;
  ScrollBar2 = new TZenkScrollBar(this);
  ScrollBar2->Parent = Panel2;
  ScrollBar2->Kind = sbVertical;
  ScrollBar2->Align = alClient;
  Timer1 = new TTimer(this);
  Timer1->Interval = 100;
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  Timer1->Enabled = true;
  PrintDialog1 = new TPrintDialog(this);
  BuildPopupMenu();
  ConnectEvents();
  ConnectTabEvents();
  ConnectPaintEvents();
}

// Attributes handed in, or the quote table's defaults; then the display
// property of the settings.
void TReport::TakeAttributes(const VIEW_ATTR_15 *attr) {
  if (attr != nullptr) {
    Attr = *attr;
  } else {
    DefaultViewAttr(kViewQuoteTable, Attr);
  }
  Attr.LoadUiProperty();
}

// The tab list, the current block and the columns of the pane's record.
void TReport::TakePaneData() {
  if (Data == nullptr) return;
  const int tabs = std::clamp<int32_t>(Data->BlockCount, 0, kReportMaxTabs);
  Attr.BlockCount = tabs;
  bool currentFound = false;
  for (int i = 0; i < tabs; ++i) {
    Attr.Blocks[i] = Data->Blocks[i];
    TabBlockIds[i] = static_cast<uint16_t>(Data->Blocks[i]);
    if (Data->Blocks[i] == Data->CurrentBlock) currentFound = true;
  }
  Attr.CurrentBlock = currentFound || tabs == 0 ? Data->CurrentBlock : Data->Blocks[0];
  Attr.ColumnCount = std::clamp<int32_t>(Data->ColumnCount, 0, kAttrColumns);
  std::memcpy(Attr.Columns, Data->Columns, sizeof Attr.Columns);
  Attr.SortColumn = Data->SortColumn;
  Attr.FixedColumns = Data->FixedColumns;
}

// The view's instrument picks the current block: the current one, the
// first other tab that holds it, or a new tab of its own block (a full set
// of tabs gives up its last one).
void TReport::PlaceInstrument() {
  const STKPTR &instrument = Attr.Instrument;
  if (instrument.GetNameRecord() == nullptr) return;
  if (BlockHolds(FindBlockById(Attr.CurrentBlock), instrument)) return;
  for (int i = 0; i < Attr.BlockCount; ++i) {
    if (BlockHolds(FindBlockById(Attr.Blocks[i]), instrument)) {
      Attr.CurrentBlock = Attr.Blocks[i];
      return;
    }
  }
  const int slot = std::min<int32_t>(Attr.BlockCount, kReportMaxTabs - 1);
  const int32_t id = GetBlockId(instrument);
  Attr.BlockCount = slot + 1;
  Attr.Blocks[slot] = static_cast<int16_t>(id);
  TabBlockIds[slot] = static_cast<uint16_t>(id);
  Attr.CurrentBlock = id;
  if (Data != nullptr) {
    Data->BlockCount = Attr.BlockCount;
    Data->Blocks[slot] = static_cast<int16_t>(id);
    Data->CurrentBlock = id;
  }
}

// The sort column saved before the columns were laid out, when it is still
// one of the view's columns.
void TReport::RestoreSortColumn(int32_t saved) {
  if (saved == 0) return;
  for (int i = 0; i < Attr.ColumnCount; ++i) {
    if (Attr.Columns[i] == saved) {
      Attr.SortColumn = saved;
      return;
    }
  }
}
