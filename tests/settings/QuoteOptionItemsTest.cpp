// The information-window data items on the chart page of the display
// settings dialog: list order, unknown ids, titles per layout, the single
// tab of a view, the locked list of a stock index and the move buttons.
#include <string>
#include <vector>

#include "tests/settings/QuoteOptionSupport.h"

namespace quoteoptiontest {
namespace {

// Joins the parts with commas and no leading comma, so {"3+", "1"} gives "3+,1" and an empty
// vector gives "".
std::string Join(const std::vector<std::string> &parts) {
  std::string out;
  for (const std::string &p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// Reads the dialog's XPCheckListBox1 and drives XPTabControl1 the way the user would, so the tests
// can compare whole lists as strings and check what OK writes to the "DetailItem3<layout>" keys.
class QuoteOptionItemsTest : public QuoteOptionTest {
 protected:
  // Every row of the list as "id" with a "+" after ticked ones.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    TXPCheckListBox *list = dialog->XPCheckListBox1;
    for (int i = 0; i < list->Items->Count; ++i) {
      // Each row keeps its item id in the Objects slot as a pointer-sized integer, so the pointer
      // is cast back to a number rather than dereferenced.
      const auto id = reinterpret_cast<uintptr_t>(static_cast<TObject *>(list->Items->Objects[i]));
      rows.push_back(std::to_string(id) + (list->Checked[i] ? "+" : ""));
    }
    return rows;
  }
  std::string Title(uint8_t id) const {
    TXPCheckListBox *list = dialog->XPCheckListBox1;
    for (int i = 0; i < list->Items->Count; ++i) {
      if (reinterpret_cast<uintptr_t>(static_cast<TObject *>(list->Items->Objects[i])) == id)
        return list->Items->Strings[i];
    }
    return "<none>";
  }
  // Switches tabs as a click does: the tab left is taken over first.
  void ChooseTab(int tab) {
    bool allow = true;
    // The Changing handler runs with allow set to true while the old tab is still current, so it
    // takes over the list of the tab being left; only then does the tab index move and the Change
    // handler fill the list for the new tab.
    dialog->XPTabControl1Changing(dialog->XPTabControl1, allow);
    dialog->XPTabControl1->TabIndex = tab;
    dialog->XPTabControl1Change(dialog->XPTabControl1);
  }
  std::string Stored(int layout) const {
    return Cfg().GetString(3, "UI", ("DetailItem3" + std::to_string(layout)).c_str(), "<none>");
  }
};

TEST_F(QuoteOptionItemsTest, TheDefaultListShowsItsItemsTickedThenTheOthers) {
  OpenFromMenu();
  ASSERT_EQ(dialog->XPTabControl1->Tabs->Count, 9);
  EXPECT_EQ(std::string(dialog->XPTabControl1->Tabs->Strings[0]), "期货");
  EXPECT_EQ(std::string(dialog->XPTabControl1->Tabs->Strings[8]), "国债期货");
  // The 26 default ids come first, ticked and in their default order; the other 14 follow unticked
  // in ascending id order, which gives 40 rows.
  EXPECT_EQ(Join(Rows()),
            "31+,30+,29+,28+,27+,17+,18+,19+,20+,21+,1+,2+,3+,4+,5+,6+,7+,8+,9+,10+,37+,38+,11+,12+,13+,14+,"
            "15,16,39,40,43,44,45,46,47,48,49,50,51,52");
}

TEST_F(QuoteOptionItemsTest, UnknownIdsAreDroppedFromTheListAndTheStore) {
  // Ids 22 and 99 match no row, so only 5 and 1 end up ticked at the top, followed by the rest
  // unticked in table order, starting with 2.
  Cfg().SetString(3, "UI", "DetailItem30", "5,22,99,1");
  OpenFromMenu();
  const std::vector<std::string> rows = Rows();
  // Unknown ids add no rows, so the list still has the 40 rows of the default case.
  ASSERT_EQ(rows.size(), 40u);
  EXPECT_EQ(rows[0], "5+");
  EXPECT_EQ(rows[1], "1+");
  EXPECT_EQ(rows[2], "2");
  EXPECT_TRUE(PressOk());
  // OK writes the key again from the list, so the unknown ids disappear from the store as well.
  EXPECT_EQ(Stored(0), "5,1");
}

TEST_F(QuoteOptionItemsTest, TitlesFollowTheLayoutOfTheTab) {
  // Layouts 0, 5 and 8 share their titles, layout 1 differs for ids 2, 11 and 12, and layout 6
  // differs for all seven ids.
  const struct {
    int layout;
    std::vector<const char *> titles;  // ids 1, 2, 4, 7, 9, 11, 12
  } rows[] = {
      {0, {"最新", "结算", "昨结", "总手", "现手", "持仓", "仓差"}},
      {1, {"最新", "均价", "昨结", "总手", "现手", "金额", "量比"}},
      {5, {"最新", "均价", "昨结", "总手", "现手", "持仓", "仓差"}},
      {6, {"现价", "均价", "前均", "成交量", "现量", "订货量", "订货差"}},
      {8, {"最新", "均价", "昨结", "总手", "现手", "持仓", "仓差"}},
  };
  const uint8_t ids[] = {1, 2, 4, 7, 9, 11, 12};
  // Ticking ids 1 and 2 in layout 1 shows that a title depends on the layout alone and not on
  // whether its row is ticked.
  Cfg().SetString(3, "UI", "DetailItem31", "1,2");  // ticked or not, the same titles
  OpenFromMenu();
  for (const auto &row : rows) {
    SCOPED_TRACE(row.layout);
    ChooseTab(row.layout);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Title(ids[i]), row.titles[i]) << "id " << int(ids[i]);
  }
  // The loop ends on layout 8, so id 51 is looked up in that tab's list.
  EXPECT_EQ(Title(51), "±BP");
}

TEST_F(QuoteOptionItemsTest, LeavingATabKeepsItsListForOk) {
  OpenFromMenu();
  ChooseTab(2);
  // Unticks every row and then ticks row 0, which holds id 31 in the default order.
  for (int i = 0; i < dialog->XPCheckListBox1->Items->Count; ++i) dialog->XPCheckListBox1->Checked[i] = false;
  dialog->XPCheckListBox1->Checked[0] = true;  // 卖五 alone
  ChooseTab(4);
  // Row 26 is the first unticked row of the default list, which holds id 15.
  dialog->XPCheckListBox1->Checked[26] = true;  // 15, the first unticked
  ChooseTab(2);
  // Coming back rebuilds the list from the kept setting: ticked ids first, then the unticked ones
  // in table order, so id 1 follows 31 here.
  EXPECT_EQ(Rows()[0], "31+");
  EXPECT_EQ(Rows()[1], "1") << "the unticked in table order";
  ChooseTab(7);
  for (int i = 0; i < dialog->XPCheckListBox1->Items->Count; ++i) dialog->XPCheckListBox1->Checked[i] = false;
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(Stored(2), "31");
  // A newly ticked id is appended after the ticked ids that were already there.
  EXPECT_EQ(Stored(4), std::string(kDefaultDetailItems) + ",15");
  EXPECT_EQ(Stored(7), "0") << "unticking everything stores an empty list";
  // Reopening reads the stored "0" back as a list with nothing ticked.
  OpenFromMenu();
  ChooseTab(7);
  EXPECT_EQ(Join(Rows()).find('+'), std::string::npos) << "and it stays empty";
}

TEST_F(QuoteOptionItemsTest, AViewsDialogShowsItsInstrumentsLayoutAlone) {
  // A share of the stock market (layout 1) and its index (layout 1, locked).
  const struct {
    STKPTR instrument;
    bool locked;
  } rows[] = {{Sh(1), false}, {Sh(0), true}};
  for (const auto &row : rows) {
    // Both keys are set again on every pass because the OK of the previous pass rewrote them.
    Cfg().SetString(3, "UI", "DetailItem31", "3,1");
    Cfg().SetString(3, "UI", "DetailItem30", "4");
    // Opens page 2 with no page list for view kind 4098 and the given instrument, the way a view
    // opens the dialog, and this shows only the instrument's layout.
    Open(2, false, 4098, row.instrument);
    ASSERT_EQ(dialog->XPTabControl1->Tabs->Count, 1);
    EXPECT_EQ(std::string(dialog->XPTabControl1->Tabs->Strings[0]), "股票");
    EXPECT_EQ(Rows()[0], "3+");
    // For the index, the list and both move buttons are disabled, and OK keeps the stored "3,1" as
    // it was.
    EXPECT_EQ(dialog->XPCheckListBox1->Enabled, !row.locked);
    EXPECT_EQ(dialog->XPButton3->Enabled, !row.locked);
    EXPECT_EQ(dialog->XPButton4->Enabled, !row.locked);
    if (!row.locked) dialog->XPCheckListBox1->Checked[1] = false;
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(1), row.locked ? "3,1" : "3");
    EXPECT_EQ(Stored(0), "4") << "other layouts untouched";
  }
}

TEST_F(QuoteOptionItemsTest, MovingSelectedItemsCarriesTheirTicks) {
  Cfg().SetString(3, "UI", "DetailItem30", "1,2,3");
  OpenFromMenu();
  TXPCheckListBox *list = dialog->XPCheckListBox1;
  // The cases run in order on the same list, so each "after" value starts from the order the
  // previous case left.
  const struct {
    std::vector<int> selected;
    bool up;
    const char *after;  // the first five rows
  } rows[] = {
      {{0}, true, "1+,2+,3+,4,5"},       // the first up: nothing
      {{39}, false, "1+,2+,3+,4,5"},     // the last down: nothing (checked below)
      {{1}, true, "2+,1+,3+,4,5"},
      {{2}, false, "2+,1+,4,3+,5"},
      {{0, 1}, true, "2+,1+,4,3+,5"},    // a block at the top stays
      {{2, 3}, true, "2+,4,3+,1+,5"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.after);
    // Clears the selection first, because a move carries the selection along with the moved rows.
    for (int i = 0; i < list->Items->Count; ++i) list->Selected[i] = false;
    for (int i : row.selected) list->Selected[i] = true;
    // The last row is saved so the check can confirm that a down move of row 39 and every other
    // move leave it in place.
    const std::vector<std::string> lastBefore = {Rows().back()};
    if (row.up) dialog->XPButton3Click(dialog->XPButton3);
    else dialog->XPButton4Click(dialog->XPButton4);
    std::vector<std::string> all = Rows();
    EXPECT_EQ(Join({all.begin(), all.begin() + 5}), row.after);
    EXPECT_EQ(all.back(), lastBefore[0]);
    // The check only covers a single selected row away from both ends, because only there is the
    // row sure to move; a block pinned at the top stays where it is.
    const bool moved = row.selected.size() == 1 && row.selected[0] > 0 && row.selected[0] < 39;
    if (moved) {
      const int i = row.selected[0];
      EXPECT_TRUE(list->Selected[row.up ? i - 1 : i + 1]) << "the selection follows";
    }
  }
  EXPECT_TRUE(PressOk());
  // OK stores the ticked ids in their new list order, which is 2, 3, 1 after the moves.
  EXPECT_EQ(Stored(0), "2,3,1");
}

}  // namespace
}  // namespace quoteoptiontest
