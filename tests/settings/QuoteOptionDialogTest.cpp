// The display settings dialog: what each opener shows, the checks and
// stores of 确定, the settings applied at once, the status-bar rows, the
// skins and 恢复为初始值, over the configuration store of a program tree.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/WindowCapture.h"
#include "platform/vcl/Forms.h"

#include "tests/settings/QuoteOptionSupport.h"
#include "views/helpers/ViewFlags.h"

namespace quoteoptiontest {
namespace {

// ---- Openers -----------------------------------------------------------------------

TEST_F(QuoteOptionTest, EachOpenerShowsItsPageButtonsAndGroups) {
  // Each row gives an opener's page, whether the page list shows, the kind passed, and which
  // buttons, groups and indicator controls must be visible.
  struct Row {
    const char *opener;
    int page;
    bool pageList;
    int kind;
    bool cancelShown;
    bool trendGroup;
    bool kLineGroup;
    bool indicatorControls;
  };
  const Row rows[] = {
      {"main menu", 0, true, 0, true, true, true, true},
      {"status bar", 3, false, 0, true, true, true, false},
      {"quote table", 1, false, 8193, false, true, true, false},
      {"option board", 1, false, 8198, false, true, true, false},
      {"K-line chart", 2, false, 4098, true, false, true, false},
      {"trend chart", 2, false, 4097, true, true, false, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.opener);
    TQuoteOptionDlg &d = Open(row.page, row.pageList, row.kind);
    EXPECT_EQ(std::string(d.Caption), "参数设置");
    // The pages in order 0 to 3, so page p must be the only visible panel.
    const std::vector<TPanel *> panels = {d.Panel3, d.Panel2, d.Panel1, d.Panel4};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(panels[static_cast<size_t>(p)]->Visible, p == row.page) << "panel " << p;
    EXPECT_EQ(d.XPListBox1->Visible, row.pageList);
    EXPECT_EQ(d.XPButton2->Visible, row.cancelShown);
    EXPECT_EQ(d.GroupBox1->Visible, row.trendGroup);
    EXPECT_EQ(d.GroupBox2->Visible, row.kLineGroup);
    EXPECT_EQ(d.XPEdit1->Visible, row.indicatorControls);
    EXPECT_EQ(d.XPComboBox6->Visible, row.indicatorControls);
    // The pages move to the list's edge when it is hidden; 确定 and 取消
    // keep their places relative to the chart page.
    const int edge = row.pageList ? d.XPListBox1->Left + d.XPListBox1->Width + 8 : d.XPListBox1->Left;
    EXPECT_EQ(d.Panel1->Left, edge);
    EXPECT_EQ(d.XPButton1->Left, d.Panel1->Left + (row.cancelShown ? 286 : 365));
    if (!row.pageList) {
      EXPECT_EQ(d.Width, edge + d.Panel1->Width + 10);
    }
  }
}

// Walks the list from 3 down to 0; each click handler call must leave exactly one panel visible.
TEST_F(QuoteOptionTest, ClickingThePageListShowsThatPageAlone) {
  TQuoteOptionDlg &d = OpenFromMenu();
  for (int page = 3; page >= 0; --page) {
    d.XPListBox1->ItemIndex = page;
    d.XPListBox1Click(d.XPListBox1);
    EXPECT_EQ(d.Panel3->Visible, page == 0);
    EXPECT_EQ(d.Panel2->Visible, page == 1);
    EXPECT_EQ(d.Panel1->Visible, page == 2);
    EXPECT_EQ(d.Panel4->Visible, page == 3);
  }
}

// ---- 确定 -------------------------------------------------------------------------------

TEST_F(QuoteOptionTest, IndicatorListsAreCheckedAgainstTheFormulaStore) {
  // An empty message means 确定 must pass. Empty parts from extra commas are skipped, and case and
  // spaces do not matter. The first main entry must be a main indicator and later ones overlays,
  // while sub entries must be sub-chart indicators. The texts are stored as typed.
  struct Row {
    const char *main;
    const char *sub;
    const char *message;  // empty: 确定 passes
  };
  const Row rows[] = {
      {"K,MA", "VOL,MACD", ""},
      {"K,,MA,", "", ""},
      {"k, boll", "vol ,macd", ""},
      {",MA", "VOL", "主图指标不能为空。  "},
      {"", "VOL", "主图指标不能为空。  "},
      {"MA", "VOL", "MA 不是主图指标。  "},
      {"KDJX", "VOL", "主图指标 KDJX 不存在。  "},
      {"K,VOL", "VOL", "VOL 不是主图叠加指标。  "},
      {"K,ZZ", "VOL", "主图叠加指标 ZZ 不存在。  "},
      {"K", "VOL,K", "K 不是副图指标。  "},
      {"K", "VOL,QQ", "副图指标 QQ 不存在。  "},
      // Looked up by its first 15 bytes.
      {"K", "ABCDEFGHIJKLMNOPQR", ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.main) + " / " + row.sub);
    TQuoteOptionDlg &d = OpenFromMenu();
    boxes.clear();
    d.XPEdit1->Text = row.main;
    d.XPEdit2->Text = row.sub;
    // PressOk reports whether 确定 accepted the dialog.
    const bool ok = PressOk();
    EXPECT_EQ(ok, row.message[0] == '\0');
    if (ok) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Cfg().GetString(6, "UI", "MainGraph", ""), row.main);
      EXPECT_EQ(Cfg().GetString(6, "UI", "SubGraph", ""), row.sub);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, row.message);
      EXPECT_EQ(boxes[0].caption, "错误");
      // Each error box is captioned 错误 and carries both the error icon and the topmost flag.
      EXPECT_EQ(boxes[0].type & (MB_ICONERROR | MB_TOPMOST), static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
    }
  }
}

// The main list is valid and stored before the sub list fails. Nothing after the failure runs, so
// KLineMode from XPCheckBox8 is not written and no notice is posted.
TEST_F(QuoteOptionTest, AFailedSubListStopsAfterTheMainListWasStored) {
  TQuoteOptionDlg &d = OpenFromMenu();
  d.XPEdit1->Text = "K,BOLL";
  d.XPEdit2->Text = "MA";
  d.XPCheckBox8->Checked = false;
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(UiText("MainGraph"), "K,BOLL");
  EXPECT_EQ(UiText("SubGraph"), "<none>");
  EXPECT_EQ(Cfg().GetInt(5, "Parameter", "KLineMode", 1), 1) << "later steps do not run";
  EXPECT_TRUE(notices.Take().empty());
}

// Each row lists the LPARAMs that 确定 posts to the charts, in order. The K-line opener (4098) posts
// 3, 2, 4 and the trend opener (4097) posts only 5, while openers showing both groups post all
// four.
TEST_F(QuoteOptionTest, OkPostsTheChartNoticesOfTheGroupsShown) {
  struct Row {
    int kind;
    bool pageList;
    std::vector<LPARAM> notices;
  };
  const Row rows[] = {{0, true, {3, 5, 2, 4}}, {4098, false, {3, 2, 4}}, {4097, false, {5}}, {8193, false, {3, 5, 2, 4}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.kind);
    // Opens page 0 when the list shows and page 2 otherwise; the first Take drops notices sent
    // while opening.
    Open(row.pageList ? 0 : 2, row.pageList, row.kind);
    notices.Take();
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(notices.Take(), row.notices);
  }
}

// The K-line opener hides the trend group, so TickZoomLevel keeps 6; the trend opener hides the
// K-line group, so ZoomLevel, KLineMode and TodayMinOnly keep their values. Property only changes
// in the bits a shown group owns.
TEST_F(QuoteOptionTest, AHiddenGroupKeepsItsStoredValues) {
  // User values that differ from every box the dialog would set.
  Cfg().SetInt(5, "Parameter", "ZoomLevel", 5);
  Cfg().SetInt(5, "Parameter", "TickZoomLevel", 6);
  Cfg().SetInt(5, "Parameter", "KLineMode", 1);
  Cfg().SetInt(6, "UI", "TodayMinOnly", 0);
  Cfg().SetInt(6, "UI", "Property", 0x8);  // trend: 分时图以昨收为中线 not ticked
  Cfg().SetInt(6, "UI", "DefCycle", 9);

  TQuoteOptionDlg &k = Open(2, false, 4098);
  k.XPComboBox3->ItemIndex = 0;
  k.XPCheckBox4->Checked = true;
  k.XPCheckBox6->Checked = true;
  k.XPComboBox6->ItemIndex = 0;
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(Cfg().GetInt(5, "Parameter", "TickZoomLevel", 0), 6) << "the trend group is hidden";
  EXPECT_EQ(UiInt("Property"), 0x8 | 0x20) << "bit 3 kept, bit 5 stored";
  EXPECT_EQ(UiInt("DefCycle"), 9) << "the period is hidden without the page list";

  TQuoteOptionDlg &t = Open(2, false, 4097);
  t.XPComboBox2->ItemIndex = 0;
  t.XPCheckBox8->Checked = false;
  t.XPCheckBox5->Checked = true;
  t.XPCheckBox6->Checked = false;
  t.XPCheckBox4->Checked = true;
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(Cfg().GetInt(5, "Parameter", "ZoomLevel", 0), 5);
  EXPECT_EQ(Cfg().GetInt(5, "Parameter", "KLineMode", 0), 1);
  EXPECT_EQ(UiInt("TodayMinOnly"), 0);
  EXPECT_EQ(UiInt("Property"), 0x20) << "bits 4-6 kept, bit 3 cleared by the trend group";
}

// Rows give a stored DefCycle, the item it selects, and what 确定 writes back. Codes outside the map
// (3, 12, 99) select item 0 and are rewritten as 8.
TEST_F(QuoteOptionTest, PeriodCodesMapToItemsAndBack) {
  const struct {
    int stored;
    int item;
    int storedAfterOk;
  } rows[] = {{8, 0, 8}, {9, 1, 9}, {11, 3, 11}, {1, 4, 1}, {2, 5, 2}, {4, 6, 4}, {7, 9, 7}, {13, 10, 13},
              {14, 11, 14}, {3, 0, 8}, {12, 0, 8}, {99, 0, 8}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.stored);
    Cfg().SetInt(6, "UI", "DefCycle", row.stored);
    TQuoteOptionDlg &d = OpenFromMenu();
    EXPECT_EQ(d.XPComboBox6->ItemIndex, row.item);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(UiInt("DefCycle"), row.storedAfterOk);
  }
  TQuoteOptionDlg &d = OpenFromMenu();
  d.XPComboBox6->ItemIndex = -1;
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(UiInt("DefCycle"), 8) << "no selection stores 日线";
}

// Bits 7 and 8 of Property pick the wheel item: 0 gives item 0, 0x80 gives 1, and 0x100 or 0x180
// give 2. The choice is written back as item shifted left by 7, other bits kept. For example,
// 0x1100 shows item 2, and choosing 1 stores 0x1080.
TEST_F(QuoteOptionTest, TheWheelComboSetsBitsSevenAndEight) {
  const struct {
    int stored;
    int item;
    int choose;
    int after;
  } rows[] = {{0x0, 0, 1, 0x80}, {0x80, 1, 2, 0x100}, {0x180, 2, 0, 0x0}, {0x100 | 0x1000, 2, 1, 0x80 | 0x1000}};
  for (const auto &row : rows) {
    Cfg().SetInt(6, "UI", "Property", row.stored);
    TQuoteOptionDlg &d = OpenFromMenu();
    EXPECT_EQ(d.XPComboBox1->ItemIndex, row.item);
    d.XPComboBox1->ItemIndex = row.choose;
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(UiInt("Property"), row.after);
  }
}

// Every key of the dialog read with the user's values and written back by
// 确定 unchanged.
TEST_F(QuoteOptionTest, EveryKeyRoundTripsThroughTheStore) {
  // Two skin names under layout 0 make Skin 1 a valid index, so it is kept rather than reset.
  tree.Write("Zenk/bin/skin/0/0/skin.ini", "[GENERAL]\r\nNAME=经典\r\n");
  tree.Write("Zenk/bin/skin/0/1/skin.ini", "[GENERAL]\r\nNAME=深色\r\n");
  const struct {
    int kind;
    const char *section;
    const char *key;
    const char *value;
  } keys[] = {
      {6, "UI", "Layout", "0"},
      {6, "UI", "Skin", "1"},
      {6, "UI", "Property", "13057"},  // 0x3301: bits 0, 8, 9, 12, 13
      {6, "UI", "BSZoom2", "7"},
      {6, "UI", "SelectedRowParam", "6"},
      {6, "UI", "BSZoom1", "9"},
      {6, "UI", "TodayMinOnly", "1"},
      {6, "UI", "MainGraph", "K,BOLL"},
      {6, "UI", "SubGraph", "MACD"},
      {6, "UI", "DefCycle", "13"},
      {5, "Parameter", "TickZoomLevel", "6"},
      {5, "Parameter", "KLineMode", "0"},
      {5, "Parameter", "AntiAlias", "0"},
      {5, "Parameter", "ZoomLevel", "28"},
      {3, "UI", "DetailItem35", "3,1,2"},
      {4, "StatusBar", "Stock1", "指,1000,000001,1"},
      {4, "StatusBar", "Stock2", "银,1000,600000,0"},
      {4, "StatusBar", "Stock3", "铜,2200,cu1509,1"},
  };
  // Integers are written as strings too, so every key is read through the same path.
  for (const auto &k : keys) Cfg().SetString(static_cast<uint8_t>(k.kind), k.section, k.key, k.value);
  // The expected Property after 确定 is 13057 plus 0x10, the value written here.
  Cfg().SetInt(6, "UI", "Property", 13057 | 0x10);  // bit 4 follows TodayMinOnly
  OpenFromMenu();
  EXPECT_TRUE(PressOk());
  for (const auto &k : keys) {
    SCOPED_TRACE(k.key);
    const std::string stored = Cfg().GetString(static_cast<uint8_t>(k.kind), k.section, k.key, "<none>");
    if (std::string(k.key) == "Property") {
      EXPECT_EQ(stored, std::to_string(13057 | 0x10));
    } else {
      EXPECT_EQ(stored, k.value);
    }
  }
}

// ---- Settings applied at once --------------------------------------------------------------

TEST_F(QuoteOptionTest, EnlargementsAreClampedStoredAndApplied) {
  // Each edit stores, updates its global and repaints as it is typed, with no 确定. Over 100 is
  // clamped to 100 and a non-number becomes 0, and the edit is rewritten to the value used. A
  // nonzero BSZoom2 sets SelectedRowZoom to 2.0; 0 sets it to 1.0.
  const struct {
    const char *typed;
    const char *shown;
    int value;
  } rows[] = {{"250", "100", 100}, {"abc", "0", 0}, {"12", "12", 12}, {"0", "0", 0}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.typed);
    TQuoteOptionDlg &d = Open(1, false, 8193);
    // Counts report recolourings so the test can tell the change reached the report.
    reportColours = 0;
    d.XPEditF3->Text = row.typed;
    EXPECT_EQ(std::string(d.XPEditF3->Text), row.shown);
    EXPECT_EQ(UiInt("BSZoom2"), row.value);
    EXPECT_EQ(BSZoom2, row.value);
    EXPECT_FLOAT_EQ(SelectedRowZoom, row.value > 0 ? 2.0f : 1.0f);
    EXPECT_GE(reportColours, 1);

    chartRepaints = 0;
    d.XPEditF4->Text = row.typed;
    EXPECT_EQ(std::string(d.XPEditF4->Text), row.shown);
    EXPECT_EQ(UiInt("BSZoom1"), row.value);
    // The enlarged font equals ViewFont3 only when BSZoom1 is 0.
    EXPECT_EQ(ViewFontZoomed == ViewFont3, row.value == 0) << "the enlarged font is rebuilt";
    EXPECT_GE(chartRepaints, 1);
  }
}

// SelectedRowParam combines three boxes as 1, 2 and 4. F13's default gives 1, ticking F15 makes 5,
// and then F13 off with F14 on makes 2 + 4 = 6. Each of the three toggles recolours the report
// once.
TEST_F(QuoteOptionTest, SelectedRowBoxesStoreTheWholeFlagWord) {
  TQuoteOptionDlg &d = Open(1, false, 8193);
  EXPECT_TRUE(d.XPCheckBoxF13->Checked) << "default 1";
  reportColours = 0;
  d.XPCheckBoxF15->Checked = true;
  EXPECT_EQ(UiInt("SelectedRowParam"), 5);
  EXPECT_EQ(SelectedRowParam, 5);
  d.XPCheckBoxF13->Checked = false;
  d.XPCheckBoxF14->Checked = true;
  EXPECT_EQ(UiInt("SelectedRowParam"), 6);
  EXPECT_EQ(reportColours, 3);
  // Cancel does not take it back.
  dialog.reset();
  EXPECT_EQ(UiInt("SelectedRowParam"), 6);
}

// The shared file holds the defaults and the user's store holds different values. 恢复为初始值 reloads
// the edits from the shared file: F3 3, F4 4, main list K, combo item 16, and F13 ticked.
TEST_F(QuoteOptionTest, RestoreReloadsTheDefaultsAndStoresTheImmediateOnes) {
  WriteSharedUi("BSZoom1=4\r\nBSZoom2=3\r\nMainGraph=K\r\n");
  Cfg().SetInt(6, "UI", "BSZoom1", 20);
  Cfg().SetInt(6, "UI", "BSZoom2", 30);
  Cfg().SetInt(6, "UI", "SelectedRowParam", 0);
  Cfg().SetString(6, "UI", "MainGraph", "K,MA");
  Cfg().SetInt(5, "Parameter", "ZoomLevel", 2);

  TQuoteOptionDlg &menu = OpenFromMenu();
  EXPECT_EQ(std::string(menu.XPEditF4->Text), "20");
  menu.XPButton5Click(menu.XPButton5);
  EXPECT_EQ(std::string(menu.XPEditF3->Text), "3");
  EXPECT_EQ(std::string(menu.XPEditF4->Text), "4");
  EXPECT_EQ(std::string(menu.XPEdit1->Text), "K");
  EXPECT_EQ(menu.XPComboBox2->ItemIndex, 16);
  EXPECT_TRUE(menu.XPCheckBoxF13->Checked);
  // The immediate ones are stored by the reload: equal to the shared
  // values, they leave the user's file.
  EXPECT_EQ(UiInt("BSZoom2"), 3);
  EXPECT_EQ(UiInt("BSZoom1"), 4);
  EXPECT_EQ(UiInt("SelectedRowParam"), 1);
  // Stored values equal to the shared ones do not stay in the user's UI section.
  EXPECT_EQ(UserUi().find("BSZoom2"), std::string::npos);
  EXPECT_EQ(UiText("MainGraph"), "K,MA") << "stored only by 确定";

  // A restore in the chart opener's dialog keeps the user's BSZoom1 of 20 and still resets
  // XPComboBox2 to item 16.
  Cfg().SetInt(6, "UI", "BSZoom1", 20);
  TQuoteOptionDlg &chart = Open(2, false, 4098);
  chart.XPButton5Click(chart.XPButton5);
  EXPECT_EQ(std::string(chart.XPEditF4->Text), "20") << "the view's dialog keeps the user's BSZoom1";
  EXPECT_EQ(chart.XPComboBox2->ItemIndex, 16);
}

// colourTools counts the starts of the colour and font tool; one click makes one start.
TEST_F(QuoteOptionTest, ColourAndFontStartsTheTool) {
  TQuoteOptionDlg &d = OpenFromMenu();
  d.XPButton6Click(d.XPButton6);
  EXPECT_EQ(colourTools, 1);
}

// ---- Skins -------------------------------------------------------------------------------

TEST_F(QuoteOptionTest, TheSkinListEndsAtTheFirstMissingName) {
  // Layout 1 has names at 0 and 1 and an empty name at 2, so the list stops at two entries and
  // folder 3 is never read.
  tree.Write("Zenk/bin/skin/1/0/skin.ini", "[GENERAL]\r\nNAME=蓝色经典\r\n");
  tree.Write("Zenk/bin/skin/1/1/skin.ini", "[GENERAL]\r\nNAME=Dark\r\n");
  tree.Write("Zenk/bin/skin/1/2/skin.ini", "[GENERAL]\r\nNAME=\r\n");
  tree.Write("Zenk/bin/skin/1/3/skin.ini", "[GENERAL]\r\nNAME=never\r\n");
  tree.Write("Zenk/bin/skin/0/0/skin.ini", "[GENERAL]\r\nNAME=Left\r\n");
  TQuoteOptionDlg &d = OpenFromMenu();
  ASSERT_EQ(d.XPComboBox5->Items->Count, 2);
  EXPECT_EQ(std::string(d.XPComboBox5->Items->Strings[0]), "蓝色经典");
  EXPECT_EQ(d.XPComboBox5->ItemIndex, 1) << "default skin 1";
  d.XPComboBox4->ItemIndex = 0;
  // Reloading for layout 0 finds one name, so the remembered index 1 falls back to 0. After a
  // second name is added, the reload keeps 0, and 确定 stores Layout 0 and Skin 0.
  d.XPComboBox4Change(d.XPComboBox4);
  ASSERT_EQ(d.XPComboBox5->Items->Count, 1);
  EXPECT_EQ(d.XPComboBox5->ItemIndex, 0) << "the remembered index is past the new list";
  tree.Write("Zenk/bin/skin/0/1/skin.ini", "[GENERAL]\r\nNAME=Two\r\n");
  d.XPComboBox4Change(d.XPComboBox4);
  EXPECT_EQ(d.XPComboBox5->ItemIndex, 0) << "the remembered index is kept";
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(UiInt("Layout"), 0);
  EXPECT_EQ(UiInt("Skin"), 0);
}

// ---- Status bar -----------------------------------------------------------------------------

TEST_F(QuoteOptionTest, StatusBarRowsShowTheirStoredInstruments) {
  // Stock2 has only two comma parts. Stock3's market code 9999 resolves to no instrument.
  Cfg().SetString(4, "StatusBar", "Stock2", "only,three");
  Cfg().SetString(4, "StatusBar", "Stock3", "X,9999,ABC,1");
  TQuoteOptionDlg &d = Open(3, false, 0, STKPTR(0, 0));
  // Row 1, the default: SH's index with the amount.
  EXPECT_EQ(std::string(d.StatusNameEdits[0]->Text), "沪");
  EXPECT_EQ(std::string(d.StatusStockEdits[0]->Text), "SH/Index A");
  EXPECT_TRUE(d.StatusValueCombos[0]->Enabled);
  // The value combo's item comes from the row's fourth field.
  EXPECT_EQ(d.StatusValueCombos[0]->ItemIndex, 2);
  // Row 2 does not split into four parts: untouched.
  EXPECT_EQ(std::string(d.StatusNameEdits[1]->Text), "");
  EXPECT_EQ(d.StatusBarRecord(2), nullptr);
  // Row 3 names no market: the name only, the value disabled.
  EXPECT_EQ(std::string(d.StatusNameEdits[2]->Text), "X");
  EXPECT_EQ(std::string(d.StatusStockEdits[2]->Text), "");
  EXPECT_FALSE(d.StatusValueCombos[2]->Enabled);
  EXPECT_EQ(d.StatusValueCombos[2]->ItemIndex, -1);
  // StatusBarControls is indexed by row, then column: the name edit is column 0 and the 选择 button
  // column 3.
  EXPECT_EQ(StatusBarControls[2][0], d.StatusNameEdits[2]);
  EXPECT_EQ(StatusBarControls[0][3], d.StatusSelectButtons[0]);

  // 选择 on row 3: the copper contract; the value combo keeps its state.
  SetStockPickerMaker([](TWinControl *, int, int32_t) -> std::unique_ptr<StockPickerDialog> {
    return std::make_unique<FixedPicker>(STKPTR(1, 1));
  });
  d.StatusBarStockSelectClick(d.StatusSelectButtons[2]);
  EXPECT_EQ(std::string(d.StatusStockEdits[2]->Text), "SHFE/copper");
  EXPECT_FALSE(d.StatusValueCombos[2]->Enabled);
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(Cfg().GetString(4, "StatusBar", "Stock3", ""), "X,2200,cu1509,-1") << "the value index -1";
  EXPECT_EQ(Cfg().GetString(4, "StatusBar", "Stock2", ""), "only,three") << "no instrument: not stored";
  EXPECT_EQ(Cfg().GetString(4, "StatusBar", "Stock1", ""), "沪,1000,000001,2");
}

// A picker that notes whether the modal flag was up while it showed, and is
// cancelled.
class FlagNotingPicker : public StockPickerDialog {
 public:
  // Records ModalDialogOpen at the moment ShowModal runs and returns 2; Picked gives an empty
  // STKPTR, so nothing is filled in.
  explicit FlagNotingPicker(bool *raised) : raised_(raised) {}
  void SelectInstrument(STKPTR) override {}
  int ShowModal() override {
    *raised_ = ModalDialogOpen;
    return 2;
  }
  STKPTR Picked() const override { return STKPTR(); }

 private:
  bool *raised_;
};

// The status-bar picker is a dialog over the settings dialog: it raises the
// modal flag while it shows and leaves it as the settings dialog's opener
// set it (up while that dialog is open), not cleared.
TEST_F(QuoteOptionTest, TheStatusBarPickerLeavesTheOuterModalFlag) {
  // For both outer states, the picker must see the flag raised, and afterwards the flag must be
  // back to the outer value.
  TQuoteOptionDlg &d = Open(3, false, 0, STKPTR(0, 0));
  for (bool outer : {true, false}) {
    SCOPED_TRACE(outer);
    bool raised = false;
    SetStockPickerMaker([&raised](TWinControl *, int, int32_t) -> std::unique_ptr<StockPickerDialog> {
      return std::make_unique<FlagNotingPicker>(&raised);
    });
    ModalDialogOpen = outer;
    d.StatusBarStockSelectClick(d.StatusSelectButtons[0]);
    EXPECT_TRUE(raised);
    EXPECT_EQ(ModalDialogOpen, outer);
  }
  // Clears the global so later tests start with no modal dialog marked open.
  ModalDialogOpen = false;
}

// Each Chinese character counts two bytes here, and a cut never splits one. "上证指数" keeps 4 bytes,
// "上证", but "A上证" keeps "A上" at 3 bytes, because 证 would cross the limit.
TEST_F(QuoteOptionTest, StatusBarNamesAreCutToFourBytesOnACharacterBoundary) {
  const struct {
    const char *typed;
    const char *kept;
  } rows[] = {{"上证指数", "上证"}, {"ABCDE", "ABCD"}, {"A上证", "A上"}, {"AB上", "AB上"}, {"沪", "沪"}};
  TQuoteOptionDlg &d = Open(3, false, 0, STKPTR(0, 0));
  for (const auto &row : rows) {
    SCOPED_TRACE(row.typed);
    d.StatusNameEdits[0]->Text = row.typed;
    EXPECT_EQ(std::string(d.StatusNameEdits[0]->Text), row.kept);
  }
  // The cut name, not the typed one, is what 确定 stores in Stock1.
  d.StatusNameEdits[0]->Text = "上证指数";
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(Cfg().GetString(4, "StatusBar", "Stock1", ""), "上证,1000,000001,2");
}


// ---- Pictures ------------------------------------------------------------------------------

// Each page paints its own controls where the pages lie (the pictures are
// kept as artifacts).
TEST_F(QuoteOptionTest, EachPagePaintsItsOwnControls) {
  // Shows the dialog, selects each page, processes messages and captures the window. When
  // ZK_ARTIFACT_DIR is set and not empty, each page is also saved as a PNG there.
  TQuoteOptionDlg &d = OpenFromMenu();
  d.Show();
  std::vector<std::shared_ptr<PixelBuffer>> pictures;
  const char *dir = std::getenv("ZK_ARTIFACT_DIR");
  for (int page = 0; page < 4; ++page) {
    d.SelectPage(page);
    Application->ProcessMessages();
    pictures.push_back(CaptureWindow(d.Handle));
    ASSERT_NE(pictures.back(), nullptr);
    EXPECT_EQ(pictures.back()->width, d.ClientWidth);
    if (dir != nullptr && *dir != '\0') {
      std::filesystem::create_directories(dir);
      const std::string name = "quote-option-page" + std::to_string(page) + ".png";
      EXPECT_TRUE(CaptureWindowToPng(d.Handle, (std::filesystem::path(dir) / name).string()));
    }
  }
  // Copies one pixel row from x0 to x1, at four bytes per pixel, using the buffer's stride.
  const auto rowBytes = [](const PixelBuffer &p, int y, int x0, int x1) {
    return std::string(reinterpret_cast<const char *>(p.bits + y * p.stride + x0 * 4), static_cast<size_t>(x1 - x0) * 4);
  };
  // Compares Panel1's horizontal extent over its first 100 rows between page 0 and each other
  // page; at least one row must differ.
  const int x0 = d.Panel1->Left, x1 = d.Panel1->Left + d.Panel1->Width;
  for (int page = 1; page < 4; ++page) {
    SCOPED_TRACE(page);
    bool differs = false;
    for (int y = d.Panel1->Top; y < d.Panel1->Top + 100 && !differs; ++y)
      differs = rowBytes(*pictures[0], y, x0, x1) != rowBytes(*pictures[static_cast<size_t>(page)], y, x0, x1);
    EXPECT_TRUE(differs);
  }
  d.Hide();
}

}  // namespace
}  // namespace quoteoptiontest
