// The drawing-tool palette and the dialogs of drawn figures: the palette's
// tool group, 全部删除, 螺历, 自动吸附, closing and activation; the text
// dialog's colours, cuts and measure; the property dialog's groups and the
// anchors it gives back, and 画线属性 on a day chart.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "chart/Lineproperty/Lineproperty.h"
#include "chart/Linetool/Linetool.h"
#include "chart/Textline/Textline.h"
#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "market/calendar/PackedTime.h"
#include "market/series/DataAgent.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "tests/support/DialogTestSupport.h"

namespace techfmtest {
namespace {

// Private message id for the later-action helper; queued steps posted with it run once a modal
// loop is pumping messages.
constexpr UINT kRunAction = WM_APP + 95;
// Configuration file id passed to ConfigureMgr for the "UI" section that holds LineSnap.
constexpr uint8_t kDefUiIni = 6;
// WM_ACTIVATE's wParam: being activated, being deactivated.
constexpr WPARAM kActivated = 1;
constexpr WPARAM kDeactivated = 0;

// Builds a May 2015 stamp. With hour and minute left at 0 it is the day-bar stamp the fixture
// feeds, for example Day(6, 9, 45) is 6 May 09:45 and Day(6) is 6 May.
PackedMinuteStamp Day(int d, int hour = 0, int minute = 0) {
  return PackedMinuteStamp::Make(2015, 5, static_cast<uint32_t>(d), static_cast<uint32_t>(hour),
                                 static_cast<uint32_t>(minute));
}

// Encodes a date for the property dialog's pickers; a failed encoding fails the test and leaves 0.
TDateTime When(int year, int month, int day, int hour = 0, int minute = 0) {
  TDateTime when = 0;
  EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, 0, when));
  return when;
}

// The palette's main window: the current tool, the active chart and the
// calls the palette made.
class PaletteHost : public LineToolBoxHost {
 public:
  // The palette reads and writes the chosen tool only through these overrides, so the tests can
  // watch `tool` directly.
  int32_t CurrentLineTool() const override { return tool; }
  void SetCurrentLineTool(int32_t t) override { tool = t; }
  TTechForm *ActiveKLineChart() const override { return active; }
  std::vector<TTechForm *> PageKLineCharts() const override { return charts; }
  void RaiseLineButton() override { ++raises; }
  void ActivateMainWindow() override { ++activations; }
  // -1 means no tool is chosen, the value the palette sets when the chosen tool is pressed again.
  int32_t tool = -1;
  // Left null, the palette sees no K-line chart as active, which the delete-all test uses for the
  // trend-chart case.
  TTechForm *active = nullptr;
  std::vector<TTechForm *> charts;
  // Counts how often the palette asked for the main window's line button to be raised.
  int raises = 0;
  int activations = 0;
};

class LineDialogsTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    // Text-dialog tests overwrite ColorTable[0]; it is saved here and restored in TearDown.
    savedBackground_ = ColorTable[0];
  }
  void TearDown() override {
    // Posted actions are stopped before the palette is released, and the background is restored
    // before the base fixture tears down its charts.
    later.Stop();
    palette.reset();
    ColorTable[0] = savedBackground_;
    TechFormTest::TearDown();
  }

  TLineToolBox *Palette() {
    // Each call builds a fresh palette and destroys the previous one, so a second call reads the
    // stored configuration again.
    palette = std::make_unique<TLineToolBox>(nullptr, &paletteHost);
    return palette.get();
  }

  // A chart over five day bars, 4 to 8 May, which gives TimeAxisCount 5 once loaded.
  TTechForm *DayChart() {
    TTechForm *chart = Make(Record(1, {"K"}));
    chart->AfterShow();
    FeedDays(chart->SeriesAgent, {4, 5, 6, 7, 8});
    EXPECT_TRUE(chart->LoadSeries(false, false, 2));
    return chart;
  }

  // Replaces the agent's record buffer with one zeroed bar per day. Open, high, low and close are
  // all 1000 plus the day, for example 1006 on 6 May.
  static void FeedDays(int32_t agent, std::vector<int> days) {
    CDataAgent *data = GetDataAgent(agent);
    ASSERT_NE(data, nullptr);
    MemFree(data->records);
    data->records = MemAlloc(days.size() * sizeof(KLineRecord));
    ASSERT_NE(data->records, nullptr);
    auto *bars = static_cast<KLineRecord *>(data->records);
    for (size_t i = 0; i < days.size(); ++i) {
      std::memset(static_cast<void *>(&bars[i]), 0, sizeof bars[i]);
      bars[i].time = Day(days[i]);
      bars[i].open = bars[i].high = bars[i].low = bars[i].close = 1000 + days[i];
      bars[i].volume = 100;
    }
    // Record size and count must describe the new buffer, or the chart would read past it.
    data->recordSize = sizeof(KLineRecord);
    data->recordCount = static_cast<int32_t>(days.size());
  }

  // Anchor i gets price 10.5 + i, so a two-anchor segment sits at 10.5 and 11.5. The line is
  // appended to the chart, and SelectedLine takes the new count, which points at the line just
  // added.
  static TLine *AddLine(TTechForm *chart, int type, std::vector<PackedMinuteStamp> times) {
    TLine *line = CreateLineByType(type);
    line->State = 1;
    line->Context.Pane = 0;
    for (size_t i = 0; i < times.size(); ++i) {
      line->Anchors[i].Time = times[i].value;
      line->Anchors[i].Price = 10.5f + static_cast<float>(i);
    }
    chart->Lines[chart->LineCount++] = line;
    chart->SelectedLine = chart->LineCount;
    return line;
  }

  // The property dialog the chart shows, found among its components.
  static TLinePropertyDlg *ShownPropertyDialog(TTechForm *chart) {
    for (int i = 0; i < chart->ComponentCount; ++i) {
      // dynamic_cast yields null for every other kind of component, so only a property dialog is
      // returned.
      if (auto *dialog = dynamic_cast<TLinePropertyDlg *>(chart->Components[i])) return dialog;
    }
    return nullptr;
  }

  // Queues an action for the message loop. The property test needs this because EditLineProperty
  // stays in its modal loop until the dialog closes.
  void Later(std::function<void()> action) { later.Post(nullptr, std::move(action)); }

  PaletteHost paletteHost;
  std::unique_ptr<TLineToolBox> palette;
  dialogtest::LaterActions later{kRunAction};

 private:
  int32_t savedBackground_ = 0;
};

// ------------------------------------------------------------------ the palette

TEST_F(LineDialogsTest, EveryButtonCarriesItsTypeAndTheToolsName) {
  // Buttons are indexed by tool type, from 1 to kLineToolButtons; index 0 is not checked.
  TLineToolBox *box = Palette();
  EXPECT_EQ(std::string(box->Caption), "画线");
  for (int type = 1; type <= kLineToolButtons; ++type) {
    SCOPED_TRACE(type);
    TSpeedButton *button = box->Buttons[type];
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Tag, type);
    EXPECT_EQ(std::string(button->Name), "B" + std::to_string(type));
    EXPECT_TRUE(button->Flat);
    EXPECT_FALSE(std::string(button->Hint).empty());
  }
  struct Hint {
    int type;
    const char *text;
  };
  // A sample of the hints, including both ends of the range and the two special buttons.
  const Hint hints[] = {{1, "两点直线"}, {2, "两点线段"},   {18, "删除画线"},
                        {19, "全部删除"}, {28, "螺历"},      {29, "复杂百分比"}};
  for (const Hint &h : hints) EXPECT_EQ(std::string(box->Buttons[h.type]->Hint), h.text);
  EXPECT_EQ(box->Width, 83);
}

TEST_F(LineDialogsTest, AToolPressedTwiceLeavesNoToolChosen) {
  // Pressing a tool that is already chosen releases it, and the host's tool drops to -1.
  TLineToolBox *box = Palette();
  box->Buttons[1]->Click();
  EXPECT_EQ(paletteHost.tool, 1);
  EXPECT_TRUE(box->ToolDown(1));
  box->Buttons[2]->Click();
  EXPECT_EQ(paletteHost.tool, 2);
  EXPECT_FALSE(box->ToolDown(1)) << "one tool at a time";
  box->Buttons[2]->Click();
  EXPECT_EQ(paletteHost.tool, -1);
  EXPECT_FALSE(box->ToolDown(2));
}

TEST_F(LineDialogsTest, DeleteAllAsksOnlyOverAKLineChart) {
  struct Case {
    const char *what;
    bool kline;
    int answer;
    size_t boxes;
    uint32_t linesAfter;
  };
  // The order matters: the Yes case comes last because it removes the line. The line is added
  // again only when the count has dropped to 0.
  const Case cases[] = {
      {"a trend chart is active", false, IDYES, 0, 1},
      {"a K-line chart, answered No", true, IDNO, 1, 1},
      {"a K-line chart, answered Yes", true, IDYES, 1, 0},
  };
  TTechForm *chart = DayChart();
  TLineToolBox *box = Palette();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (chart->LineCount == 0) AddLine(chart, kLineSegment, {Day(4), Day(5)});
    paletteHost.active = c.kline ? chart : nullptr;
    // A chosen tool is set before each click so the test can see that delete-all resets it to -1.
    paletteHost.tool = 2;
    dialogtest::MessageBoxRecorder recorder;
    recorder.answer = c.answer;
    // With no K-line chart active, delete-all shows no confirmation and removes nothing.
    box->Buttons[kLineToolDeleteAll]->Click();
    EXPECT_EQ(paletteHost.tool, -1);
    EXPECT_FALSE(box->ToolDown(kLineToolDeleteAll)) << "全部删除 never stays down";
    ASSERT_EQ(recorder.boxes.size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(recorder.boxes[0].text, "删除所有的自画线吗？");
      EXPECT_EQ(recorder.boxes[0].caption, "确认");
    }
    EXPECT_EQ(chart->LineCount, c.linesAfter);
  }
}

TEST_F(LineDialogsTest, TheCycleTableButtonIsAToggleOfItsOwn) {
  TTechForm *chart = DayChart();
  // Tool 3 is chosen first to show that the cycle-table button toggles chart->CycleTable without
  // touching the chosen tool.
  TLineToolBox *box = Palette();
  paletteHost.active = chart;
  box->Buttons[3]->Click();
  box->Buttons[kLineToolCycleTable]->Click();
  EXPECT_TRUE(chart->CycleTable);
  EXPECT_TRUE(box->ToolDown(3)) << "the tool stays chosen";
  EXPECT_EQ(paletteHost.tool, 3);
  box->Buttons[kLineToolCycleTable]->Click();
  EXPECT_FALSE(chart->CycleTable);
  EXPECT_FALSE(box->ToolDown(kLineToolCycleTable));
}

TEST_F(LineDialogsTest, SnapIsStoredAndReadAtTheNextStart) {
  // LineSnap is set to 1 before the palette is built, so the checkbox starts from the stored
  // value.
  ConfigureMgr::Instance()->SetInt(kDefUiIni, "UI", "LineSnap", 1);
  TLineToolBox *box = Palette();
  EXPECT_TRUE(box->SnapOn());
  // Changing the checkbox writes LineSnap at once, without any close or save step.
  box->XPCheckBox1->Checked = false;
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "LineSnap", -1), 0);
  // A new palette is built here to prove that the stored 0 is read back.
  box = Palette();
  EXPECT_FALSE(box->SnapOn());
  box->XPCheckBox1->Checked = true;
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "LineSnap", -1), 1);
}

TEST_F(LineDialogsTest, ClosingHidesAndReleasesButKeepsTheTool) {
  TTechForm *chart = DayChart();
  // The chart's NLine item is checked so the test can see that closing the palette unchecks it on
  // every chart of the page.
  chart->NLine->Checked = true;
  paletteHost.charts = {chart};
  TLineToolBox *box = Palette();
  box->Show();
  box->Buttons[5]->Click();
  box->Close();
  EXPECT_FALSE(box->Visible);
  EXPECT_FALSE(box->ToolDown(5));
  EXPECT_EQ(paletteHost.tool, 5) << "the tool value itself is kept";
  EXPECT_EQ(paletteHost.raises, 1);
  EXPECT_FALSE(chart->NLine->Checked);
  // The palette stays for the next use.
  box->Show();
  EXPECT_TRUE(box->Visible);
}

TEST_F(LineDialogsTest, ReleaseRaisesOnlyTheCurrentToolsButton) {
  TLineToolBox *box = Palette();
  // Both buttons are pressed, but only tool 7 is the host's current tool.
  box->SetToolDown(kLineToolCycleTable, true);
  box->SetToolDown(7, true);
  paletteHost.tool = 7;
  box->ReleaseToolButton();
  EXPECT_FALSE(box->ToolDown(7));
  EXPECT_TRUE(box->ToolDown(kLineToolCycleTable));
  EXPECT_EQ(paletteHost.tool, 7);
  paletteHost.tool = -1;
  // With tool -1 nothing is raised, and the cycle-table button still stays down.
  box->ReleaseToolButton();  // nothing to raise
  EXPECT_TRUE(box->ToolDown(kLineToolCycleTable));
}

TEST_F(LineDialogsTest, ThePaletteNeverTakesActivation) {
  TLineToolBox *box = Palette();
  // 3 is MA_NOACTIVATE: a click never activates the palette.
  EXPECT_EQ(SendMessageA(box->Handle, WM_MOUSEACTIVATE, 0, 0), 3);
  // Activation is handed to the main window, counted once; deactivation adds nothing.
  EXPECT_EQ(SendMessageA(box->Handle, WM_ACTIVATE, kActivated, 0), 0);
  EXPECT_EQ(paletteHost.activations, 1);
  SendMessageA(box->Handle, WM_ACTIVATE, kDeactivated, 0);
  EXPECT_EQ(paletteHost.activations, 1);
}

// ------------------------------------------------------------------ the text dialog

struct TextFields {
  // Every field starts at a value the dialog would not choose itself, so each check shows that the
  // dialog wrote the field.
  char text[kLineTextSize] = {};
  char face[kLineFaceSize] = {};
  COLORREF colour = RGB(1, 2, 3);
  int32_t style = 9;
  int32_t height = 99;
  SIZE extent{0, 0};
};

std::unique_ptr<TTextLineDlg> TextDialog(TextFields &f) {
  // The dialog keeps pointers to these fields and writes its results through them.
  return std::make_unique<TTextLineDlg>(nullptr, f.text, f.face, &f.colour, &f.style, &f.height, &f.extent);
}

TEST_F(LineDialogsTest, TextStartsWhiteOnADarkBackgroundAndBlackOnALightOne) {
  struct Case {
    COLORREF background;
    COLORREF text;
  };
  // Red, green and blue weigh 299, 587 and 114, which add to 1000, so a grey g weighs 1000·g. Pure
  // red gives 255·299 = 76245, below the threshold, so its text is white; pure green gives 255·587
  // = 149685, so its text is black.
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(127, 127, 127), RGB(255, 255, 255)},  // 127000: dark
      {RGB(128, 128, 128), RGB(0, 0, 0)},        // 128000: not below the threshold
      {RGB(255, 0, 0), RGB(255, 255, 255)},      // red weighs 299
      {RGB(0, 255, 0), RGB(0, 0, 0)},            // green weighs 587
      {RGB(255, 255, 255), RGB(0, 0, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.background);
    ColorTable[0] = static_cast<int32_t>(c.background);
    TextFields f;
    auto dialog = TextDialog(f);
    EXPECT_EQ(f.colour, c.text);
    EXPECT_EQ(f.height, 15);
    EXPECT_EQ(f.style, 0);
    EXPECT_STREQ(f.face, "Tahoma");
    EXPECT_TRUE(std::string(dialog->Edit1->Text).empty());
  }
}

TEST_F(LineDialogsTest, TextIsCutTo255BytesAtACharacterBoundary) {
  // Every byte count below depends on this character taking two bytes.
  const std::string wide = "中";  // two bytes in the program's code page
  ASSERT_EQ(wide.size(), 2u);
  struct Case {
    const char *what;
    std::string typed;
    size_t kept;
  };
  // 200 wide characters are 400 bytes: 127 of them fill 254 bytes, and a 128th would need bytes
  // 255 and 256. In the edge case the character after the 254 letters would end at byte 256, so
  // all of it is dropped and 254 bytes are kept.
  const Case cases[] = {
      {"short", "abc", 3},
      {"single bytes", std::string(300, 'a'), 255},
      {"double bytes: 127 characters fit", [&] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += wide;
         return s;
       }(),
       254},
      {"a double byte at the edge", std::string(254, 'a') + wide, 254},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TextFields f;
    auto dialog = TextDialog(f);
    dialog->Edit1->Text = c.typed.c_str();
    dialog->Button1Click(dialog->Button1);
    EXPECT_EQ(dialog->ModalResult, mrOk);
    EXPECT_EQ(std::strlen(f.text), c.kept);
    EXPECT_EQ(std::string(f.text), c.typed.substr(0, c.kept));
    // A positive width shows that the kept text was measured.
    EXPECT_GT(f.extent.cx, 0);
  }
}

TEST_F(LineDialogsTest, AnEmptyTextCancels) {
  TextFields f;
  auto dialog = TextDialog(f);
  // OK with nothing typed cancels, and the extent keeps its initial 0.
  dialog->Button1Click(dialog->Button1);
  EXPECT_EQ(dialog->ModalResult, mrCancel);
  EXPECT_EQ(f.extent.cx, 0);
}

// The extent of text in the dialog's font for a height and style.
SIZE Measured(const char *text, int height, bool bold, bool italic) {
  // Weight 700 is bold and 400 normal; the height is passed as given, so a negative value selects
  // by character height.
  const HFONT font = CreateFontA(height, 0, 0, 0, bold ? 700 : 400, italic, 0, 0, 1, 0, 0, 0, 32, "Tahoma");
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  // The previous object is put back before the DC and font are deleted.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(HGDI(font));
  return size;
}

TEST_F(LineDialogsTest, ItalicTextIsHalfItsHeightWider) {
  struct Case {
    int height;
    int32_t style;
    int extra;
  };
  // Style bit 1 is bold and bit 2 italic. The extra width is half the absolute height with integer
  // division: 20 and -20 give 10, 21 gives 10, and a plain style gives 0.
  const Case cases[] = {{20, 2, 10}, {-20, 2, 10}, {15, 0, 0}, {21, 3, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height * 100 + c.style);
    TextFields f;
    auto dialog = TextDialog(f);
    f.height = c.height;
    f.style = c.style;
    dialog->Edit1->Text = "Wave";
    dialog->Button1Click(dialog->Button1);
    const SIZE plain = Measured("Wave", c.height, (c.style & 1) != 0, (c.style & 2) != 0);
    EXPECT_EQ(f.extent.cx, plain.cx + c.extra);
    // Only the width grows; the height is the font's own.
    EXPECT_EQ(f.extent.cy, plain.cy);
  }
}

TEST_F(LineDialogsTest, AChosenFontIsTakenWithItsFaceCutTo31Bytes) {
  std::string longWide;
  for (int i = 0; i < 20; ++i) longWide += "宋";
  struct Case {
    std::string name;
    std::string kept;
  };
  // Forty single bytes keep 31. Twenty two-byte characters are 40 bytes: 15 of them fill 30 bytes,
  // and a 16th would end at byte 32, so 30 bytes are kept.
  const Case cases[] = {
      {"Arial", "Arial"},
      {std::string(40, 'x'), std::string(31, 'x')},
      {longWide, longWide.substr(0, 30)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.size());
    TextFields f;
    auto dialog = TextDialog(f);
    TFont font;
    font.Name = c.name.c_str();
    font.Height = -24;
    font.Color = static_cast<TColor>(RGB(10, 20, 30));
    font.Style = TFontStyles{fsBold, fsUnderline};
    dialog->TakeFont(font);
    EXPECT_EQ(std::string(f.face), c.kept);
    EXPECT_EQ(f.height, -24);
    // Bold maps to 1 and underline to 4 in the stored style.
    EXPECT_EQ(f.style, 1 | 4);
    EXPECT_EQ(f.colour, RGB(10, 20, 30));
  }
}

// ------------------------------------------------------------------ the property dialog

TEST_F(LineDialogsTest, AOneAnchorFigureShowsOneGroup) {
  // A horizontal line has one anchor, so the second group is hidden and the dialog shrinks to 158
  // with its buttons at 92.
  std::unique_ptr<TLine> line(CreateLineByType(kLineHorizontal));
  line->Anchors[0].Time = Day(6, 9, 45).value;
  line->Anchors[0].Price = 12.25f;
  line->Color = RGB(1, 2, 3);
  TLinePropertyDlg dialog(nullptr, nullptr, *line);
  EXPECT_EQ(std::string(dialog.Caption), "自画线属性");
  EXPECT_EQ(dialog.Height, 158);
  EXPECT_EQ(dialog.AnchorCount, 1);
  EXPECT_FALSE(dialog.GroupBox2->Visible);
  EXPECT_TRUE(dialog.GroupBox1->Visible);
  for (TXPButton *button : {dialog.XPButton1, dialog.XPButton2, dialog.XPButton3}) EXPECT_EQ(button->Top, 92);
  EXPECT_EQ(std::string(dialog.Edit1->Text), "12.2500") << "four decimals without a name record";
  EXPECT_EQ(dialog.Color, RGB(1, 2, 3));
  EXPECT_EQ(dialog.TypeCode, kLineHorizontal);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The time picker holds the anchor's full stamp, 6 May 2015 09:45.
  DecodeDateTime(dialog.DateTimePicker2->DateTime, y, mo, d, h, mi, s);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2015, 5, 6, 9, 45, 0}));
}

TEST_F(LineDialogsTest, OkGivesBackTheTypedPricesAndPickedTimes) {
  struct Case {
    const char *typed;
    float price;
  };
  // Text that does not parse, "nan", and a value too large for a float all give 0; "-3" keeps its
  // sign.
  const Case cases[] = {{"12.5", 12.5f}, {"abc", 0.0f}, {"nan", 0.0f}, {"1e300", 0.0f}, {"-3", -3.0f}};
  std::unique_ptr<TLine> line(CreateLineByType(kLineSegment));
  line->Anchors[0].Time = Day(4).value;
  line->Anchors[1].Time = Day(5).value;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    TLinePropertyDlg dialog(nullptr, nullptr, *line);
    ASSERT_EQ(dialog.AnchorCount, 2);
    EXPECT_TRUE(dialog.GroupBox2->Visible);
    EXPECT_GT(dialog.Height, 158);
    dialog.Edit1->Text = c.typed;
    dialog.Edit2->Text = "7";
    dialog.DateTimePicker1->DateTime = When(2016, 3, 4);
    dialog.DateTimePicker2->DateTime = When(2016, 3, 4, 9, 35);
    // Pickers 1 and 2 give the first anchor's date and time, and pickers 3 and 4 the second's; the
    // stamp is built from the time pickers.
    dialog.DateTimePicker3->DateTime = When(2016, 3, 7);
    dialog.DateTimePicker4->DateTime = When(2016, 3, 7, 14, 0);
    dialog.XPButton2Click(dialog.XPButton2);
    EXPECT_EQ(dialog.ModalResult, mrOk);
    EXPECT_EQ(dialog.Anchors[0].Price, c.price);
    EXPECT_EQ(dialog.Anchors[1].Price, 7.0f);
    EXPECT_EQ(dialog.Anchors[0].Time, PackedMinuteStamp::Make(2016, 3, 4, 9, 35).value);
    EXPECT_EQ(dialog.Anchors[1].Time, PackedMinuteStamp::Make(2016, 3, 7, 14, 0).value);
  }
}

// ------------------------------------------------------------------ 画线属性 on the chart

TEST_F(LineDialogsTest, PropertiesOnADayChartAnchorAtTheFirstBarOnOrAfterEachDate) {
  // The bars run from 4 to 8 May, so the axis holds 5 stamps.
  TTechForm *chart = DayChart();
  ASSERT_EQ(chart->TimeAxisCount, 5u);
  TLine *line = AddLine(chart, kLineSegment, {Day(4), Day(5)});
  chart->UpdateLineContexts();
  bool shown = false;
  bool flagsRaised = false;
  Later([&] {
    TLinePropertyDlg *dialog = ShownPropertyDialog(chart);
    ASSERT_NE(dialog, nullptr);
    // Read while the dialog runs, these show that it is modal and that both global flags are
    // raised around it.
    shown = dialog->Modal();
    flagsRaised = KeyRouterPaused && ModalDialogOpen;
    dialog->DateTimePicker1->DateTime = When(2015, 5, 5);
    // Because of this drop, 5 May 10:30 resolves to the 5 May bar itself.
    dialog->DateTimePicker2->DateTime = When(2015, 5, 5, 10, 30);  // dropped on a day chart
    // No bar falls on or after 1 June, so the anchor lands on the last bar, 8 May.
    dialog->DateTimePicker3->DateTime = When(2015, 6, 1);          // after the last bar
    dialog->Edit1->Text = "11";
    dialog->Edit2->Text = "12";
    dialog->Color = RGB(40, 50, 60);
    dialog->XPButton2->Click();
  });
  chart->EditLineProperty(0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(flagsRaised);
  // Both flags must be cleared again once the dialog closes.
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(line->Anchors[0].Time, Day(5).value);
  EXPECT_EQ(line->Anchors[1].Time, Day(8).value);
  EXPECT_EQ(line->Anchors[0].Price, 11.0f);
  EXPECT_EQ(line->Anchors[1].Price, 12.0f);
  EXPECT_EQ(line->Color, RGB(40, 50, 60));
  // Screen positions are recomputed from the new times.
  EXPECT_GT(line->Anchors[1].X, line->Anchors[0].X) << "mapped to the screen again";
  // The change is saved.
  chart->LoadLineRecords();
  ASSERT_EQ(chart->LineCount, 1u);
  EXPECT_EQ(chart->Lines[0]->Anchors[0].Time, Day(5).value);
  EXPECT_EQ(chart->Lines[0]->Color, RGB(40, 50, 60));
}

TEST_F(LineDialogsTest, PropertiesOfAStaleSlotOrWithoutBarsDoNothing) {
  TTechForm *chart = DayChart();
  TLine *line = AddLine(chart, kLineSegment, {Day(4), Day(5)});
  // Slot 1 is past the only line and -1 is before it, so neither call opens a dialog.
  chart->EditLineProperty(1);
  chart->EditLineProperty(-1);
  // An empty time axis also stops the call; the count is restored so the chart stays consistent
  // for teardown.
  chart->TimeAxisCount = 0;
  chart->EditLineProperty(0);
  chart->TimeAxisCount = 5;
  EXPECT_EQ(line->Anchors[0].Time, Day(4).value);
  EXPECT_EQ(ShownPropertyDialog(chart), nullptr);
}

}  // namespace
}  // namespace techfmtest
