// The fired-alarm window, headless: which alarms it lists and in what
// order, the reason and the price now, the buttons, the modal-dialog gate
// of 查看走势 and the refill on a firing.
#include "settings/Alarmwindow/Alarmwindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/WindowMessages.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "tests/alarms/AlarmFormSupport.h"
#include "views/helpers/ViewFlags.h"

namespace alarmtest {

class AlarmWindowTest : public AlarmFormFixture {
 protected:
  void DropForms() override {
    ModalDialogOpen = false;
    ModalDialogFlag = 0;
    Pump();
    form.reset();
    Pump();
  }
  TAlarmWin &Open() {
    form = std::make_unique<TAlarmWin>(nullptr);
    form->Show();
    Pump();
    return *form;
  }
  std::string Cell(int col, int row) const { return form->AlarmGrid->Cells[col][row]; }
  int DataRows() const { return form->AlarmGrid->RowCount - 1; }
  void SetLast(STKPTR instrument, int32_t last) { instrument.GetQuote()->last = last; }

  std::unique_ptr<TAlarmWin> form;
};

TEST_F(AlarmWindowTest, ReasonIsTheFirstBitInItsOrder) {
  const struct {
    uint32_t bits;
    const char *text;
  } cases[] = {
      {0, nullptr},
      {kAlarmUpper, "超过价格上限"},
      {kAlarmLower, "低于价格下限"},
      {kAlarmLastVolume, "高出单笔上限"},
      {kAlarmVolume, "成交量上限"},
      {kAlarmAmountOrOpenInt, "金额/持仓上限"},
      {kAlarmUpper | kAlarmVolume, "超过价格上限"},
      {kAlarmLower | kAlarmUpper, "超过价格上限"},
      {kAlarmAmountOrOpenInt | kAlarmLastVolume, "高出单笔上限"},
  };
  for (const auto &c : cases) {
    const char *text = AlarmReasonText(c.bits);
    EXPECT_EQ(text == nullptr ? std::string("(none)") : std::string(text),
              c.text == nullptr ? std::string("(none)") : std::string(c.text))
        << c.bits;
  }
}

// Only fired alarms are listed, the last of the list first.
TEST_F(AlarmWindowTest, ListsTheFiredAlarmsLatestFirst) {
  struct Case {
    const char *what;
    std::vector<uint32_t> fired;  // per alarm: Copper, Second, Third
    std::vector<STKPTR> rows;
  } cases[] = {
      {"none fired: one empty row", {0, 0, 0}, {}},
      {"first and third", {kAlarmUpper, 0, kAlarmVolume}, {Third(), Copper()}},
      {"all", {kAlarmUpper, kAlarmLower, kAlarmUpper}, {Third(), Second(), Copper()}},
  };
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    const STKPTR instruments[] = {Copper(), Second(), Third()};
    for (size_t i = 0; i < 3; ++i) AddAlarm(instruments[i], 30.0f, c.fired[i]);
    TAlarmWin &w = Open();
    EXPECT_EQ(DataRows(), std::max<int>(1, static_cast<int>(c.rows.size()))) << c.what;
    ASSERT_EQ(w.RowInstruments().GetCount(), static_cast<int>(c.rows.size())) << c.what;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(w.RowInstruments().GetAt(static_cast<int>(r)), c.rows[r]) << c.what;
      EXPECT_EQ(Cell(0, static_cast<int>(r) + 1), NameOf(c.rows[r])) << c.what;
    }
    if (c.rows.empty()) {
      for (int col = 0; col < 4; ++col) EXPECT_EQ(Cell(col, 1), "") << c.what;
    }
    form.reset();
  }
}

// The time is the firing's; the price is the instrument's last price at
// each refill, with its decimals.
TEST_F(AlarmWindowTest, PriceFollowsEachRefillWhileTheTimeStays) {
  AddAlarm(Copper(), 30.0f, kAlarmUpper | kAlarmVolume);
  SetLast(Copper(), 3050);
  Open();
  EXPECT_EQ(Cell(1, 1), "2026-12-14 09:35");
  EXPECT_EQ(Cell(2, 1), "30.50");
  EXPECT_EQ(Cell(3, 1), "超过价格上限");
  SetLast(Copper(), 3125);
  form->FillGrid();
  EXPECT_EQ(Cell(1, 1), "2026-12-14 09:35");
  EXPECT_EQ(Cell(2, 1), "31.25");
  for (int col = 0; col < 4; ++col) EXPECT_EQ(Cell(col, 0), std::vector<std::string>({"商品名称", "报警时间", "当前价格", "报警原因"})[col]);
}

TEST_F(AlarmWindowTest, WithoutEngineOneEmptyRow) {
  AddAlarm(Copper(), 30.0f, kAlarmUpper);
  AlarmEngine = nullptr;
  TAlarmWin &w = Open();
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(Cell(0, 1), "");
  w.XPButton4Click(nullptr);  // 中止声音 without engine: nothing
  AlarmEngine = engine.get();
}

TEST_F(AlarmWindowTest, StopSoundsEmptiesTheQueueAndKeepsTheGrid) {
  AddAlarm(Copper(), 30.0f, kAlarmUpper);
  TAlarmWin &w = Open();
  engine->StopSoundThread();  // the queue stays as filled
  {
    std::lock_guard<std::mutex> guard(engine->Sounds()->Lock());
    engine->Sounds()->QueueSound(kBeepMarker);
    engine->Sounds()->QueueSound(kDefaultAlarmSound);
  }
  ASSERT_EQ(engine->Sounds()->BusyEntries(), 2);
  w.XPButton4->Click();
  EXPECT_EQ(engine->Sounds()->BusyEntries(), 0);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(engine->Sounds()->QueuedIn(round), 0);
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(Cell(0, 1), NameOf(Copper()));
}

// 查看走势 hands over the selected row's instrument and hides the window;
// it does nothing on a stale row, on the empty row or while a modal dialog
// is open.
TEST_F(AlarmWindowTest, ViewTrendGoesToTheSelectedInstrument) {
  struct Case {
    const char *what;
    int row;
    bool modal;
    bool staleRows;  // the rows were listed; the list is refilled empty
    bool shown;
  } cases[] = {
      {"second row", 2, false, false, true},
      {"first row", 1, false, false, true},
      {"modal dialog open", 1, true, false, false},
      {"no fired alarm", 1, false, true, false},
  };
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    AddAlarm(Copper(), 30.0f, kAlarmUpper);
    AddAlarm(Second(), 30.0f, kAlarmLower);
    TAlarmWin &w = Open();
    std::vector<STKPTR> asked;
    w.hooks.viewTrend = [&](STKPTR instrument) { asked.push_back(instrument); };
    if (c.staleRows) {
      engine->Alarms().Clear();
      w.FillGrid();
    }
    ModalDialogOpen = c.modal;
    w.AlarmGrid->Row = c.row;
    w.XPButton1Click(nullptr);
    ModalDialogOpen = false;
    const std::vector<STKPTR> expected =
        c.shown ? std::vector<STKPTR>{c.row == 1 ? Second() : Copper()} : std::vector<STKPTR>{};
    EXPECT_EQ(asked, expected) << c.what;
    EXPECT_EQ(w.Visible, !c.shown) << c.what;
    form.reset();
  }
}

TEST_F(AlarmWindowTest, ActivationGatesViewTrendOnTheModalFlag) {
  TAlarmWin &w = Open();
  for (bool modal : {true, false, true}) {
    ModalDialogOpen = modal;
    w.FormActivate(nullptr);
    EXPECT_EQ(w.XPButton1->Enabled, !modal);
  }
}

// A formula dialog's nested dialog (ModalDialogFlag) holds 查看走势 back as
// a modal dialog does: disabled on activation, and a press does nothing.
TEST_F(AlarmWindowTest, ViewTrendWaitsForEitherModalFlag) {
  struct Case {
    bool open;
    uint8_t nested;
    bool allowed;
  } cases[] = {{false, 0, true}, {true, 0, false}, {false, 1, false}, {true, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "open " << c.open << ", nested " << int{c.nested});
    engine->Alarms().Clear();
    AddAlarm(Copper(), 30.0f, kAlarmUpper);
    TAlarmWin &w = Open();
    std::vector<STKPTR> asked;
    w.hooks.viewTrend = [&](STKPTR instrument) { asked.push_back(instrument); };
    ModalDialogOpen = c.open;
    ModalDialogFlag = c.nested;
    w.FormActivate(nullptr);
    EXPECT_EQ(w.XPButton1->Enabled, c.allowed);
    w.AlarmGrid->Row = 1;
    w.XPButton1Click(nullptr);
    ModalDialogOpen = false;
    ModalDialogFlag = 0;
    EXPECT_EQ(asked.size(), c.allowed ? 1u : 0u);
    form.reset();
  }
}

TEST_F(AlarmWindowTest, SettingsAndCloseHide) {
  TAlarmWin &w = Open();
  int opened = 0;
  bool visibleWhenOpened = true;
  w.hooks.openAlarmList = [&] {
    ++opened;
    visibleWhenOpened = w.Visible;
  };
  w.XPButton2->Click();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(visibleWhenOpened) << "hidden before the list opens";
  w.Show();
  w.XPButton3->Click();
  EXPECT_FALSE(w.Visible);
  w.Show();
  w.Close();
  Pump();
  EXPECT_FALSE(w.Visible) << "closing hides";
}

// While shown the window refills on a firing and no 2530 goes out; hidden
// or gone, 2530 asks the main window to show it.
TEST_F(AlarmWindowTest, AFiringRefillsTheShownWindowInsteadOfPosting) {
  struct Case {
    const char *what;
    bool made, shown;
    bool posted2530;
  } cases[] = {
      {"shown", true, true, false},
      {"hidden", true, false, true},
      {"not made", false, false, true},
  };
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    AddAlarm(Copper(), 30.0f);
    if (c.made) {
      Open();
      if (!c.shown) form->Hide();
    }
    window.Take();
    SetLast(Copper(), 3000);
    const StkQuoteRecord q = Quote(3000);
    CheckAlarms(engine.get(), Copper(), &q);
    const std::vector<UINT> sent = window.Take();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kMsgShowWarning), c.posted2530 ? 1 : 0) << c.what;
    if (c.shown) {
      EXPECT_EQ(Cell(3, 1), "超过价格上限") << c.what;
    }
    if (c.made && !c.shown) {
      EXPECT_EQ(Cell(0, 1), "") << c.what << ": hidden, not refilled";
    }
    form.reset();
  }
}

}  // namespace alarmtest
