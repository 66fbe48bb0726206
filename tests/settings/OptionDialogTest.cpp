// The trading parameter dialog, headless: loading and storing pages 0 to 2
// with their clamps and rules, the layout controls that write at once, the
// tabs with only speculation, the help link and the deal sound.
#include "settings/Option/Optiondlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/SafeOpener.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "trading/records/TradingFiles.h"

namespace optiondialog_test {

using controls_test::PaintNow;
using controls_test::PixelAt;
using controls_test::Pump;
using settingstest::kInvestor;

// Fixture that opens a TOptionDlg over the in-memory settings and the investor tree, while
// MessageBoxRecorder collects every message box into boxes so that no box blocks the test.
class OptionDialogTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  // Pending messages are pumped once while the dialog still exists and once after it is destroyed,
  // so nothing queued by one test is handled during the next.
  void TearDown() override {
    Pump();
    dialog.reset();
    Pump();
  }

  // Assigning to dialog destroys any earlier dialog first. The new one reads its values from the
  // fixture's settings, and layout and kind become the context's orderLayout and tradeSystemKind.
  // Show plus Pump lets the load handlers run before the test reads any control.
  TOptionDlg &Open(int layout = 0, int kind = 0) {
    TradeOptionsContext context;
    context.settings = &settings;
    context.investorID = kInvestor;
    context.tradeSystemKind = kind;
    context.orderLayout = layout;
    dialog = std::make_unique<TOptionDlg>(nullptr, context);
    dialog->Show();
    Pump();
    return *dialog;
  }
  // Calls the OK handler directly rather than Click(), so it stores and sets ModalResult without a
  // modal loop running.
  void Ok() { dialog->XPButton1Click(dialog->XPButton1); }
  std::string Stored(const char *section, const char *key) const {
    return settingstest::SectionValue(tree.InvestorText(), section, key);
  }
  // Message box texts in the order they were shown, for whole-list comparisons.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto &b : boxes) out.push_back(b.text);
    return out;
  }

  // tree holds the files the dialog reads and writes; settings is the copy it loads from and OK
  // writes into; dialog owns the form, and resetting it without OK acts as a cancel.
  settingstest::InvestorTree tree;
  InvestorTradeSettings settings;
  std::unique_ptr<TOptionDlg> dialog;
};

// Typed values are clamped to their up-downs; an unticked box stores 0
// whatever its edit shows.
TEST_F(OptionDialogTest, OkClampsAndUntickedBoxesStoreZero) {
  // Nonzero stored values leave the matching boxes ticked, so their edits count when OK stores.
  settings.autoAdjustPrice = 3;
  settings.priceOffset = 6;
  settings.autoLockSystem = 10;
  TOptionDlg &d = Open();
  // Each case types text, then names the value OK must store. 25 stores 20 (the top of its
  // up-down), 0 into StopTrigger stores 1 (the bottom), 40000 stores 32767, and the non-number
  // "abc" stores TimeOut's minimum 1.
  const struct {
    TXPEdit *edit;
    const char *text;
    const char *key;
    const char *stored;
  } cases[] = {
      {d.XPEdit15, "25", "AutoAdjustPrice", "20"}, {d.XPEdit12, "0", "StopTrigger", "1"},
      {d.XPEdit4, "9", "StopTriggerP", "6"},        {d.XPEdit5, "40000", "AutoLockSystem", "32767"},
      {d.XPEdit9, "abc", "TimeOut", "1"},
  };
  for (const auto &c : cases) c.edit->Text = c.text;
  // Unticking the box rewrites its edit to 0 at once, before any OK.
  d.XPCheckBox1->Checked = false;  // PriceOffset
  EXPECT_EQ(std::string(d.XPEdit6->Text), "0");
  // Tick, type 8, untick again: the 8 must not reach the store, which shows that the box state,
  // not the edit, decides.
  d.XPCheckBox1->Checked = true;
  d.XPEdit6->Text = "8";
  d.XPCheckBox1->Checked = false;
  Ok();
  for (const auto &c : cases) EXPECT_EQ(Stored("Script", c.key), c.stored) << c.key;
  EXPECT_EQ(Stored("Script", "PriceOffset"), "0");
  EXPECT_EQ(settings.autoAdjustPrice, 20);
  EXPECT_EQ(settings.stopTrigger, 1);
  EXPECT_EQ(settings.priceOffset, 0);
  // OK sets ModalResult even when the dialog is not modal, and clamping raises no message box.
  EXPECT_EQ(d.ModalResult, mrOk);
  EXPECT_TRUE(boxes.empty());
}

// A loaded timeOut of 0 with re-entry ticks the re-entry box and shows 0. The lower clamp still
// applies on OK, so 1 is stored. The second page's values (12 with no re-entry) load into
// XPCheckBox22 and XPEdit3 and go back unchanged.
TEST_F(OptionDialogTest, TimeOutZeroWithReEntryStoresOne) {
  settings.timeOut = 0;
  settings.reInputOrder = 1;
  settings.timeOutS = 12;
  settings.reInputOrderS = 0;
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.XPCheckBox27->Checked);
  EXPECT_FALSE(d.XPCheckBox4->Checked);
  EXPECT_EQ(std::string(d.XPEdit9->Text), "0");
  EXPECT_TRUE(d.XPCheckBox22->Checked);
  EXPECT_EQ(std::string(d.XPEdit3->Text), "12");
  Ok();
  EXPECT_EQ(settings.timeOut, 1);
  EXPECT_EQ(settings.reInputOrder, 1);
  EXPECT_EQ(settings.timeOutS, 12);
  EXPECT_EQ(settings.reInputOrderS, 0);
  EXPECT_EQ(Stored("Script", "TimeOut"), "1");
  EXPECT_EQ(Stored("Script", "ReInputOrderS"), "0");
}

// The two boxes of a page exclude each other; an unticked one shows 5 and
// stores nothing of its edit.
TEST_F(OptionDialogTest, CancelOnlyAndReEntryExcludeEachOther) {
  // timeOut 30 without re-entry loads with the cancel-only box ticked and 30 in its edit.
  settings.timeOut = 30;
  settings.reInputOrder = 0;
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.XPCheckBox4->Checked);
  EXPECT_EQ(std::string(d.XPEdit7->Text), "30");
  // Ticking re-entry unticks cancel-only; that edit then shows 5 and is disabled, so its 30 is not
  // stored.
  d.XPCheckBox27->Checked = true;
  EXPECT_FALSE(d.XPCheckBox4->Checked);
  EXPECT_EQ(std::string(d.XPEdit7->Text), "5");
  EXPECT_FALSE(d.XPEdit7->Enabled);
  // The re-entry edit's 44 is what OK stores as timeOut.
  d.XPEdit9->Text = "44";
  // The same exclusion holds on the second page. Unticking XPCheckBox29 afterwards leaves both
  // boxes off there, so timeOutS and reInputOrderS both store 0.
  d.XPCheckBox29->Checked = true;
  EXPECT_FALSE(d.XPCheckBox22->Checked);
  d.XPCheckBox29->Checked = false;
  Ok();
  EXPECT_EQ(settings.timeOut, 44);
  EXPECT_EQ(settings.reInputOrder, 1);
  EXPECT_EQ(settings.timeOutS, 0);
  EXPECT_EQ(settings.reInputOrderS, 0);
}

// With floatUI 0, both floating boxes load unticked whatever is stored, and OK writes 0 back for
// them. For example, case {0, 1, 1} stores floatUIAutoHide 0 and quickDeal 0. floatUI itself is
// never changed.
TEST_F(OptionDialogTest, FloatingBoxesFollowTheHiddenFloatSwitch) {
  const struct {
    int floatUI, autoHide, quickDeal;
    bool shownHide, shownDeal;
  } cases[] = {{0, 1, 1, false, false}, {1, 1, 0, true, false}, {1, 0, 1, false, true}};
  for (const auto &c : cases) {
    settings.floatUI = c.floatUI;
    settings.floatUIAutoHide = c.autoHide;
    settings.quickDeal = c.quickDeal;
    TOptionDlg &d = Open();
    EXPECT_EQ(d.XPCheckBox16->Checked, c.shownHide) << c.floatUI;
    EXPECT_EQ(d.XPCheckBox17->Checked, c.shownDeal) << c.floatUI;
    Ok();
    EXPECT_EQ(settings.floatUIAutoHide, c.shownHide ? 1 : 0);
    EXPECT_EQ(settings.quickDeal, c.shownDeal ? 1 : 0);
    EXPECT_EQ(settings.floatUI, c.floatUI);
    // Each case starts from a fresh dialog over the settings the previous OK wrote.
    dialog.reset();
  }
}

// With neither stop price the opposite price, the buy and sell adjustments
// are unticked and disabled; OK then stores 0 for both.
TEST_F(OptionDialogTest, PriceKindRuleOnThePageOfStops) {
  // Nonzero offsets tick XPCheckBox21 on load.
  settings.priceOffsetS = 4;
  settings.priceOffsetSSell = -2;
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.XPCheckBox21->Checked);
  // Setting ItemIndex fires no change event, so the shared handler is called by hand. Items 2 and
  // 3 are the pair that disables the adjustments.
  d.XPComboBox8->ItemIndex = 2;
  d.XPComboBox7->ItemIndex = 3;
  d.XPComboBox8Change(d.XPComboBox8);
  EXPECT_FALSE(d.XPCheckBox21->Checked);
  EXPECT_FALSE(d.XPCheckBox21->Enabled);
  EXPECT_FALSE(d.XPEdit11->Enabled);
  // The same handler serves XPComboBox7. Item 0 enables XPCheckBox28 again, but the offsets still
  // store 0 because the boxes stay unticked.
  d.XPComboBox7->ItemIndex = 0;
  d.XPComboBox8Change(d.XPComboBox7);
  EXPECT_TRUE(d.XPCheckBox28->Enabled);
  Ok();
  EXPECT_EQ(settings.priceOffsetS, 0);
  EXPECT_EQ(settings.priceOffsetSSell, 0);
  // The stop price kinds are stored as the combo item indexes, 2 and 0.
  EXPECT_EQ(settings.stopLPrice, 2);
  EXPECT_EQ(settings.stopPPrice, 0);
}

// A tick from loading raises no warning; only a tick made after the load shows one 警告 box, and the
// box stays ticked.
TEST_F(OptionDialogTest, ExpressOrderWarnsWhenTickedNotWhenLoaded) {
  settings.expressOrder = 1;
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.XPCheckBox14->Checked);
  EXPECT_TRUE(boxes.empty());
  d.XPCheckBox14->Checked = false;
  d.XPCheckBox14->Checked = true;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_TRUE(d.XPCheckBox14->Checked);
}

// DropDown is called first because the refusal restores the index the combo had at drop-down.
// Choosing the other pane's list 1 shows one 提示 box, returns to 0, and writes that 0 to UI LayOut1
// at once.
TEST_F(OptionDialogTest, SameListForBothPanesIsRefusedAndTheRestoredValueWritten) {
  settings.layOut1 = 0;
  settings.layOut2 = 1;
  TOptionDlg &d = Open();
  d.XPComboBox4DropDown(d.XPComboBox4);
  d.XPComboBox4->ItemIndex = 1;
  d.XPComboBox4Change(d.XPComboBox4);
  EXPECT_EQ(Texts(), std::vector<std::string>{"请选择不同的版面!"});
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(d.XPComboBox4->ItemIndex, 0);
  EXPECT_EQ(Stored("UI", "LayOut1"), "0");
  // A distinct list for the second pane is written straight away with no box, so the count stays
  // one.
  d.XPComboBox6DropDown(d.XPComboBox6);
  d.XPComboBox6->ItemIndex = 3;
  d.XPComboBox6Change(d.XPComboBox6);
  EXPECT_EQ(Stored("UI", "LayOut2"), "3");
  EXPECT_EQ(boxes.size(), 1u);
}

// The layout radios write at once; a cancelled dialog leaves the file and
// the in-memory settings as they are then.
TEST_F(OptionDialogTest, LayoutRadiosWriteAtOnceAndStayAfterCancel) {
  // Each radio writes UI Left as it is checked, and checking one unticks the other.
  TOptionDlg &d = Open();
  d.XPRadioButton2->Checked = true;
  EXPECT_EQ(Stored("UI", "Left"), "1");
  EXPECT_FALSE(d.XPRadioButton1->Checked);
  d.XPRadioButton1->Checked = true;
  EXPECT_EQ(Stored("UI", "Left"), "0");
  d.XPRadioButton2->Checked = true;
  // Destroying the dialog without OK leaves Left at its last written 1. settings.left keeps 0, and
  // no Script key is written.
  dialog.reset();
  EXPECT_EQ(Stored("UI", "Left"), "1");
  EXPECT_EQ(settings.left, 0);
  EXPECT_EQ(Stored("Script", "TimeOut"), "<none>");
}

// Layout 1 loads XPCheckBox30 ticked. Ticking it from layout 0 gives OrderLayout 1 and unticking
// it from layout 1 gives 0; layouts 2 and 3 keep their value with the box unticked. Consign.ini's
// SimpleUI stores the layout passed in: case 0 ends at 1 but stores "0".
TEST_F(OptionDialogTest, KeyboardOrderingAndTheSharedMode) {
  const struct {
    int layout;
    bool tick;
    int after;
    const char *stored;
  } cases[] = {{0, true, 1, "0"}, {1, false, 0, "1"}, {2, false, 2, "2"}, {3, false, 3, "3"}};
  for (const auto &c : cases) {
    TOptionDlg &d = Open(c.layout);
    EXPECT_EQ(d.XPCheckBox30->Checked, c.layout == 1);
    d.XPCheckBox30->Checked = c.tick;
    Ok();
    EXPECT_EQ(d.OrderLayout(), c.after) << c.layout;
    EXPECT_EQ(settingstest::SectionValue(tree.tree.Read("Zenk/cfg/Consign.ini"), "Script", "SimpleUI"), c.stored);
    dialog.reset();
  }
}

// OnlySpeculation=1 in usersetting.ini leaves seven tabs. Tab index 6 maps to page 7, so tab and
// page numbers differ there. That page shows XPEdit17 and Panel19 and hides XPButton5; with 0, all
// eight tabs remain.
TEST_F(OptionDialogTest, OnlySpeculationLeavesSevenTabsTheLastShowingShortcuts) {
  tree.tree.Write("Zenk/cfg/usersetting.ini", "[Trade]\r\nOnlySpeculation=1\r\n");
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.OnlySpeculation());
  ASSERT_EQ(d.XPTabControl1->Tabs->Count, 7);
  EXPECT_EQ(std::string(d.XPTabControl1->Tabs->Strings[6]), "快捷键");
  d.XPTabControl1->TabIndex = 6;
  d.XPTabControl1Change(d.XPTabControl1);
  EXPECT_EQ(d.CurrentPage(), 7);
  EXPECT_TRUE(d.XPEdit17->Visible);
  EXPECT_TRUE(d.Panel19->Visible);
  EXPECT_FALSE(d.XPButton5->Visible);
  dialog.reset();

  tree.tree.Write("Zenk/cfg/usersetting.ini", "[Trade]\r\nOnlySpeculation=0\r\n");
  EXPECT_EQ(Open().XPTabControl1->Tabs->Count, 8);
}

// The autopending combo shows for trade system kind 1 alone; kinds 0 and 2 hide it.
TEST_F(OptionDialogTest, NonTradingHoursRowOnlyForKindOne) {
  EXPECT_FALSE(Open(0, 0).XPComboBoxAutopending->Visible);
  dialog.reset();
  EXPECT_TRUE(Open(0, 1).XPComboBoxAutopending->Visible);
  dialog.reset();
  EXPECT_FALSE(Open(0, 2).XPComboBoxAutopending->Visible);
}

// The help link goes to the safe opener with the page's anchor; a
// configured address that is no web address is refused.
TEST_F(OptionDialogTest, HelpLinkThroughTheSafeOpener) {
  // The sink records each target and reports success, so no browser is started.
  std::vector<std::string> opened;
  SetShellOpenSink([&opened](const std::string &target) {
    opened.push_back(target);
    return true;
  });
  TOptionDlg &d = Open();
  // Tab 0 opens its page with anchor option1 and tab 2 with option2, while tab 1 gets the page
  // with no anchor.
  d.Label55Click(d.Label55);
  d.XPTabControl1->TabIndex = 2;
  d.XPTabControl1Change(d.XPTabControl1);
  d.Label55Click(d.Label55);
  d.XPTabControl1->TabIndex = 1;
  d.XPTabControl1Change(d.XPTabControl1);
  d.Label55Click(d.Label55);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help/trade/option.htm#option1",
                                              "https://example.com/help/trade/option.htm#option2",
                                              "https://example.com/help/trade/option.htm"}));
  // OptionHelp is read at click time. A non-web address is never passed to the opener, and the
  // click shows the 无法启动浏览器 box instead.
  tree.tree.Write("Zenk/cfg/usersetting.ini", "[Trade]\r\nOptionHelp=javascript:alert(1)\r\n");
  d.Label55Click(d.Label55);
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(Texts(), std::vector<std::string>{"无法启动浏览器。  "});
  // Clears the sink so later tests do not record into the destroyed vector.
  SetShellOpenSink(nullptr);
}

// An empty path plays nothing and shows no box, while a missing file shows the one box checked
// next.
TEST_F(OptionDialogTest, DealSoundButtons) {
  TOptionDlg &d = Open();
  d.XPEdit1->Text = "";
  d.XPButton3Click(d.XPButton3);
  EXPECT_TRUE(boxes.empty());
  d.XPEdit1->Text = ".\\nosuch.wav";
  d.XPButton3Click(d.XPButton3);
  EXPECT_EQ(Texts(), std::vector<std::string>{"指定的声音文件不存在。  "});
  // A file above 16 MiB is not played.
  tree.tree.Write("Zenk/bin/big.wav", std::string(16 * 1024 * 1024 + 1, 'x'));
  // One byte over 16 MiB is refused with a second box, bringing the count to two.
  d.XPEdit1->Text = ".\\big.wav";
  d.XPButton3Click(d.XPButton3);
  EXPECT_EQ(boxes.size(), 2u);

  // fill.wav must exist because the request carries OFN_FILEMUSTEXIST. The sink answers with that
  // path, and the previous sink is kept to be restored at the end.
  tree.tree.Write("Zenk/bin/fill.wav", "RIFF");
  std::vector<TFileChooserRequest> asked;
  TFileChooserSink previous = SetFileChooserSink([&asked](const TFileChooserRequest &r, AnsiString &chosen) {
    asked.push_back(r);
    chosen = ".\\fill.wav";
    return true;
  });
  d.XPButton4Click(d.XPButton4);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "选择提示声音");
  EXPECT_EQ(asked[0].folder, ".\\");
  // The chooser starts from the edit's current text, which is still the big file.
  EXPECT_EQ(asked[0].file, ".\\big.wav");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].first, "声音波形文件(*.wav)");
  EXPECT_EQ(asked[0].filters[0].second, "*.wav");
  EXPECT_NE(asked[0].flags & OFN_FILEMUSTEXIST, 0u);
  EXPECT_NE(asked[0].flags & OFN_NOCHANGEDIR, 0u);
  EXPECT_EQ(std::string(d.XPEdit1->Text), ".\\fill.wav");
  SetFileChooserSink(previous);
}

// Paints the play button immediately and samples client pixels. The four inside points must be
// black and the four around the triangle must not.
TEST_F(OptionDialogTest, PlayButtonShowsABlackTriangle) {
  TOptionDlg &d = Open();
  const HWND button = d.XPButton3->Handle;
  PaintNow(button);
  for (POINT inside : {POINT{7, 8}, POINT{7, 14}, POINT{10, 11}, POINT{14, 11}})
    EXPECT_EQ(PixelAt(button, inside.x, inside.y), RGB(0, 0, 0)) << inside.x << "," << inside.y;
  for (POINT outside : {POINT{4, 11}, POINT{14, 7}, POINT{14, 15}, POINT{18, 11}})
    EXPECT_NE(PixelAt(button, outside.x, outside.y), RGB(0, 0, 0)) << outside.x << "," << outside.y;
}

// Shown modally: 确定 ends it with OK and stores; 取消 ends it with Cancel
// and leaves what only OK stores, while the layout choice already written
// stays.
TEST_F(OptionDialogTest, ModalOkStoresAndCancelDiscards) {
  // A private message id that LaterActions uses to run a callback inside the modal loop ShowModal
  // enters.
  constexpr UINT kMarker = WM_APP + 0x321;
  const struct {
    bool ok;
    int result;
    int stopTrigger;
  } cases[] = {{true, mrOk, 4}, {false, mrCancel, 2}};
  for (const auto &c : cases) {
    // Fresh settings for each case; the cancel case expects stopTrigger at its default of 2.
    settings = InvestorTradeSettings();
    TradeOptionsContext context;
    context.settings = &settings;
    context.investorID = kInvestor;
    dialog = std::make_unique<TOptionDlg>(nullptr, context);
    dialogtest::LaterActions later(kMarker);
    // Runs once ShowModal is pumping messages: it types 4, writes Left through the radio, then
    // clicks 确定 or 取消 to end the loop.
    later.Post(dialog->Handle, [this, &c] {
      dialog->XPEdit12->Text = "4";
      dialog->XPRadioButton2->Checked = true;
      (c.ok ? dialog->XPButton1 : dialog->XPButton2)->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), c.result);
    // Stops the posted actions after ShowModal has returned.
    later.Stop();
    EXPECT_EQ(settings.stopTrigger, c.stopTrigger);
    EXPECT_EQ(Stored("Script", "StopTrigger"), c.ok ? "4" : "<none>");
    EXPECT_EQ(Stored("UI", "Left"), "1");
    dialog.reset();
    // Empties the investor file so the cancel case cannot see the OK case's StopTrigger.
    tree.tree.Write(settingstest::kInvestorFile, "");
  }
}

}  // namespace optiondialog_test
