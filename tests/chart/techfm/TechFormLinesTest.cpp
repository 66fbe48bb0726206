// The K-line chart's drawn objects across saves and loads: kept per
// instrument and period in the user folder's drawing file, back on the
// panes of their indicators, dropped with their pane; the main indicator's
// reference lines kept per instrument.
#include <memory>
#include <string>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace techfmtest {
namespace {

class TechFormLinesTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
  }

  TTechForm *Shown(std::vector<const char *> names) {
    TTechForm *chart = Make(Record(static_cast<int>(names.size()), names));
    chart->AfterShow();
    return chart;
  }

  static TLine *Add(TTechForm *chart, int type, int pane, uint32_t time) {
    TLine *line = CreateLineByType(type);
    line->State = 1;
    line->Context.Pane = pane;
    line->Anchors[0].Time = time;
    line->Anchors[0].Price = 10.5f;
    line->Anchors[1].Time = time + 1;
    line->Anchors[1].Price = 11.5f;
    chart->Lines[chart->LineCount++] = line;
    return line;
  }

  std::string Drawings() const { return tree.Read("ZenkUser/linerec.dat"); }
};

TEST_F(TechFormLinesTest, FiguresComeBackOnThePanesOfTheirIndicators) {
  TTechForm *chart = Shown({"K", "MACD", "DMI"});
  Add(chart, kLineTwoPoint, 1, 100);
  Add(chart, kLineHorizontal, 2, 200);
  chart->AppendLineRecords();
  const std::string bytes = Drawings();
  ASSERT_EQ(bytes.size(), 8u + 2 * 368u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("PSL6\2\0\0\0", 8));

  chart->LoadLineRecords();
  ASSERT_EQ(chart->LineCount, 2u);
  EXPECT_EQ(chart->SelectedLine, 2u);
  EXPECT_EQ(chart->Lines[0]->TypeCode, kLineTwoPoint);
  EXPECT_EQ(chart->Lines[0]->Context.Pane, 1);
  EXPECT_EQ(chart->Lines[0]->Anchors[1].Time, 101u);
  EXPECT_EQ(chart->Lines[1]->Context.Pane, 2);
  EXPECT_EQ(chart->Lines[1]->State, 1);
  EXPECT_EQ(chart->Lines[1]->Context.BarTimes, chart->TimeAxis);

  // The same instrument and period with MACD no longer shown: only the DMI
  // figure, now on pane 1; the next save drops the other one.
  TTechForm *other = Shown({"K", "DMI"});
  ASSERT_EQ(other->LineCount, 1u);
  EXPECT_EQ(other->Lines[0]->TypeCode, kLineHorizontal);
  EXPECT_EQ(other->Lines[0]->Context.Pane, 1);
  other->AppendLineRecords();
  EXPECT_EQ(Drawings().size(), 8u + 368u);

  // Deleting every figure leaves the file without the key's records.
  other->DeleteAllLines();
  EXPECT_EQ(other->LineCount, 0u);
  EXPECT_EQ(Drawings(), std::string("PSL6\0\0\0\0", 8));
}

TEST_F(TechFormLinesTest, DeletingAPaneDropsItsFiguresAndMovesLaterOnesUp) {
  TTechForm *chart = Shown({"K", "MACD", "DMI"});
  Add(chart, kLineTwoPoint, 1, 100);
  Add(chart, kLineVertical, 2, 200);
  Add(chart, kLineSegment, 0, 300);
  chart->DeletePaneLines(1);
  ASSERT_EQ(chart->LineCount, 2u);
  EXPECT_EQ(chart->Lines[0]->TypeCode, kLineVertical);
  EXPECT_EQ(chart->Lines[0]->Context.Pane, 1);
  EXPECT_EQ(chart->Lines[1]->Context.Pane, 0);
  EXPECT_EQ(chart->Lines[2], nullptr);
}

// Six panes with drawings on panes 0, 1, 3 and 5 brought down to two: the
// drawings of every removed pane go, on the chart and in the file, and back
// at six panes the new indicators show none.
TEST_F(TechFormLinesTest, FewerPanesDropTheDrawingsOfEveryRemovedPane) {
  TTechForm *chart = Shown({"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA"});
  const int panes[] = {0, 1, 3, 5};
  for (int pane : panes) Add(chart, kLineTwoPoint, pane, 100 + static_cast<uint32_t>(pane));
  chart->AppendLineRecords();
  ASSERT_EQ(Drawings().size(), 8u + 4 * 368u);

  chart->N7Click(chart->N8);
  ASSERT_EQ(chart->PaneCount(), 2);
  ASSERT_EQ(chart->LineCount, 2u);
  for (uint32_t i = 0; i < chart->LineCount; ++i) {
    EXPECT_EQ(chart->Lines[i]->Context.Pane, static_cast<int>(i)) << i;
    EXPECT_EQ(chart->Lines[i]->Anchors[0].Time, 100u + i) << i;
  }
  EXPECT_EQ(Drawings().size(), 8u + 2 * 368u);

  chart->N7Click(chart->N19);
  ASSERT_EQ(chart->PaneCount(), 6);
  EXPECT_EQ(chart->LineCount, 2u);
  chart->LoadLineRecords();
  ASSERT_EQ(chart->LineCount, 2u);
  for (uint32_t i = 0; i < chart->LineCount; ++i) EXPECT_LT(chart->Lines[i]->Context.Pane, 2) << i;
}

TEST_F(TechFormLinesTest, ReferenceLinesFollowTheInstrument) {
  TTechForm *chart = Shown({"K"});
  CZkIndex *main = chart->PaneIndex[0];
  ASSERT_NE(main, nullptr);
  main->refLineCount = 0;
  main->AddRefLine(10.5, 2);
  main->AddRefLine(20, 1);
  chart->AppendRefLines();
  const std::string bytes = tree.Read("ZenkUser/RefLine.dat");
  ASSERT_EQ(bytes.size(), 8u + 176u);
  EXPECT_EQ(bytes.substr(8 + 48 + 16, 8), std::string(8, '\xFF'));
  main->refLineCount = 0;
  chart->LoadRefLines();
  ASSERT_EQ(main->refLineCount, 2u);
  EXPECT_EQ(main->GetRefLine(0)->value, 10.5);
  EXPECT_EQ(main->GetRefLine(0)->decimals, 2);
  EXPECT_EQ(main->GetRefLine(1)->value, 20);
  // Without lines the instrument's record goes.
  main->refLineCount = 0;
  chart->AppendRefLines();
  EXPECT_EQ(tree.Read("ZenkUser/RefLine.dat").size(), 8u);
}

}  // namespace
}  // namespace techfmtest
