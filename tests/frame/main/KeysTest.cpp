// The key and mouse router with a scripted focus (a pane, an edit field of
// the main window, a control inside the trading panel) and a keyboard
// wizard double: the key-down routing table, hot keys with Alt, the wizard
// and its choices, system commands, the hover reset, the trading panel's
// auto-hide and the wheel; then the hot-key captions.
#include <filesystem>
#include <string>

#include "frame/main/KeyboardWizard.h"
#include "platform/vcl/Edits.h"
#include "controls/XPComboBox.h"
#include "controls/Xpedit.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/frame/main/TradingTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/helpers/ShortcutText.h"

namespace keystest {

using frametest::Queued;
using frametest::SpyView;
using recordstest::kSH;
using recordstest::kSHFE;

constexpr uint16_t T = kViewTrend;
constexpr uint16_t K = kViewKLine;
constexpr uint16_t Q = kViewQuoteTable;
constexpr uint16_t F = kViewF10;

// Records each call the router makes to the keyboard wizard and answers from the public fields a
// test sets before routing. ShowModal only counts and notes the pause flags, so the "dialog"
// returns at once with whatever choice the test prepared.
class WizardDouble : public KeyboardWizard {
 public:
  explicit WizardDouble(HWND edit) : edit_(edit) {}
  bool visible = false;
  POINT at{-1, -1};
  int cleared = 0;
  int shows = 0;
  int closes = 0;
  // Set inside ShowModal, so it proves the router paused itself and marked a modal dialog open for
  // exactly the span of the modal call; tests then check that both flags are cleared again
  // afterwards.
  bool pausedWhileShown = false;
  uint16_t kind = 0;
  bool chosen = false;
  int resultKind = 0;
  int resultClass = 0;
  STKPTR instrument;
  std::string indicator;
  int commandIndex = -1;

  bool IsVisible() const override { return visible; }
  void Close() override { ++closes; }
  // A fixed 200 by 120 size lets the placement test work out the expected corner: main right minus
  // 200 minus 3, main bottom minus 120 minus 19.
  int Width() const override { return 200; }
  int Height() const override { return 120; }
  void MoveTo(int left, int top) override { at = POINT{left, top}; }
  // The router posts the typed character to this handle. The double is built with a real panel's
  // handle so the queued WM_CHAR can be counted.
  HWND EditWindow() const override { return edit_; }
  void ClearEdit() override { ++cleared; }
  void SetViewKind(uint16_t k) override { kind = k; }
  uint16_t ViewKind() const override { return kind; }
  void ShowModal() override {
    ++shows;
    pausedWhileShown = KeyRouterPaused && ModalDialogOpen;
  }
  bool Chosen() const override { return chosen; }
  int ResultKind() const override { return resultKind; }
  int ResultClass() const override { return resultClass; }
  STKPTR Instrument() const override { return instrument; }
  const char *IndicatorName() const override { return indicator.c_str(); }
  int CommandIndex() const override { return commandIndex; }

 private:
  HWND edit_;
};

// Keeps every instrument handed to it, in order, so a test can see that a wizard choice went to
// the picker and not to a pane.
class PickerDouble : public InstrumentPicker {
 public:
  std::vector<STKPTR> chosen;
  void Choose(STKPTR instrument) override { chosen.push_back(instrument); }
};

// The routing decisions differ by which of these windows holds the keyboard focus when the message
// arrives.
enum class Focus { Pane, Edit, TradingPanel };

class Keys : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    LogSeams();
    LogFrameCommands();
    // 循环报价 keeps its own handler here: its question (below) is what the
    // keys that reach it are seen by.
    frame->N55->OnClick = [this](TObject *sender) { frame->N55Click(sender); };
    // A plain edit that is a direct child of the main window; focus here is the "edit field" case
    // of the tables.
    edit = new TEdit(frame);
    edit->Parent = frame;
    // Panel7 is shown and docked right so there is a floating trading panel; the auto-hide test
    // changes Align per row.
    frame->Panel7->Visible = true;
    frame->Panel7->Align = alRight;
    // A control inside Panel7: focus here counts as "in the trading panel", and a click here must
    // not hide it.
    inPanel = new TPanel(frame);
    inPanel->Parent = frame->Panel7;
    wizardEdit = new TPanel(frame);
    wizardEdit->Parent = frame;
    wizard = std::make_unique<WizardDouble>(wizardEdit->Handle);
    // The fixture is passed as both the log and the test, so the host's overrides read pickerOpen
    // and pickerWithWizard and write into the same log the expectations compare.
    views = std::make_unique<KeysViews>(*frame, *this, *this);
    frame->SetViewHost(views.get());
    // 循环报价 (58) asks for its interval; the outside trading program (83)
    // is number 1 of Trading.ini while no trading adapter is bound.
    frame->RegisterDialogOpener("TInputTextDlg", [this](TMFrame::DialogRequest &request) {
      // Each question shows up as "ask <caption>" in the log, and the answer 0 comes back without
      // a real dialog.
      Log("ask " + request.caption);
      return 0;
    });
    // The outside program is a script in bin, made executable with owner_all (replacing any other
    // bits), so the function-key cases that reach it can resolve it and log "outside trading
    // program".
    tree.Write("Zenk/cfg/Trading.ini", "[CONSIGN]\r\nExe1=outside.exe\r\nName1=外部下单\r\n");
    tree.Write("Zenk/bin/outside", "#!/bin/sh\n");
    std::filesystem::permissions(tree.Path("Zenk/bin/outside"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // canonical needs the folder to exist, which holds because the script was just written into
    // it.
    frame->CompanionFolder = std::filesystem::canonical(tree.Path("Zenk/bin")).string();
    // Replaces starting a process: it only logs and reports success, so nothing is spawned.
    host.start = [this](const std::string &, const std::vector<std::string> &, const std::string &,
                        DWORD *) {
      Log("outside trading program");
      return true;
    };
  }
  void TearDown() override {
    // The frame keeps a raw pointer to the double owned by this fixture, so it is detached before
    // the base teardown runs.
    frame->Wizard = nullptr;
    // Releases any modifier a test left held, so the simulated key state does not leak into the
    // next test.
    for (UINT key : {VK_CONTROL, VK_SHIFT, VK_MENU}) SimulateKeyUp(key);
    FrameTest::TearDown();
  }
  // Builds panes of the given kinds on the instrument (kSH number 1 by default), keeps them in
  // `named` for later use, and clears the log so set-up noise is never compared.
  std::vector<SpyView *> Page(const std::vector<uint16_t> &kinds, STKPTR instrument = STKPTR(kSH, 1)) {
    named = Panes(kinds, instrument);
    log.clear();
    return named;
  }
  void SetFocusTo(Focus focus) {
    HWND window = focus == Focus::Edit ? edit->Handle : focus == Focus::TradingPanel ? inPanel->Handle : page->ActivePane->Handle;
    ::SetFocus(window);
    // Every routing case depends on GetFocus, so the test stops here if the focus did not move.
    ASSERT_EQ(GetFocus(), window);
  }
  // Holds or lets go of the modifier keys; their own messages are dropped.
  static void Hold(bool ctrl, bool shift, bool alt) {
    ctrl ? SimulateKeyDown(VK_CONTROL) : SimulateKeyUp(VK_CONTROL);
    shift ? SimulateKeyDown(VK_SHIFT) : SimulateKeyUp(VK_SHIFT);
    alt ? SimulateKeyDown(VK_MENU) : SimulateKeyUp(VK_MENU);
    // Drains what the simulated key presses posted, so later counts of queued messages see only
    // what the router posts.
    TakeQueued();
  }
  // The hook sees a message addressed to the focus window.
  MSG Route(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) {
    MSG msg{};
    // Addressed to the focus window, so the router's focus-based choices follow SetFocusTo.
    msg.hwnd = GetFocus();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    handled = false;
    // AppMessage may rewrite msg (a consumed key comes back with wParam 0), so the changed copy is
    // returned to the caller.
    frame->AppMessage(msg, handled);
    return msg;
  }
  // dynamic_cast yields nullptr when the active pane is no SpyView; the tests call this only after
  // building a page of SpyViews.
  SpyView *Active() const { return dynamic_cast<SpyView *>(page->ActivePane); }

  TEdit *edit = nullptr;
  TPanel *inPanel = nullptr;
  TPanel *wizardEdit = nullptr;
  std::unique_ptr<WizardDouble> wizard;
  PickerDouble picker;
  bool pickerOpen = false;
  // The picker counts as open once the wizard was shown.
  bool pickerWithWizard = false;

  // The open picker as the fixture says; a quote table's paging key logged
  // and answered with `grid`.
  class KeysViews : public frametest::FakeViewHost {
   public:
    KeysViews(TMFrame &frame, frametest::ViewHostLog &log, Keys &test) : FakeViewHost(frame, log), test_(test) {}
    HWND grid = nullptr;
    InstrumentPicker *OpenInstrumentPicker() override {
      // With pickerWithWizard set, the picker exists only after the first ShowModal, so a choice
      // made in the wizard finds it open although the key that opened the wizard did not;
      // otherwise pickerOpen decides.
      const bool open = test_.pickerWithWizard ? test_.wizard->shows > 0 : test_.pickerOpen;
      return open ? &test_.picker : nullptr;
    }
    HWND PageQuoteTable(TMultiViewChild *table) override {
      // The log names the table the paging key was asked for; the returned `grid` is the window
      // the wheel's keys are then posted to.
      test_.Log("paging key", table);
      return grid;
    }

   private:
    Keys &test_;
  };
};

// ------------------------------------------------------------ key-down

struct KeyCase {
  // One row of the key-down table. A true `handled` also means the returned wParam must be 0.
  const char *what;
  Focus focus;
  UINT key;
  bool ctrl;
  bool shift;
  std::vector<std::string> log;
  bool handled;  // handled and consumed
  int wizardCloses;
};

// The wizard is attached but not visible, so each row also checks that the router leaves it alone:
// every row expects zero closes.
TEST_F(Keys, KeyDownRoutingTable) {
  Page({Q});
  frame->Wizard = wizard.get();
  // F11 runs the outside program from any focus. The minus hot key acts only over a pane, never
  // while typing into an edit or the trading panel. A K-line hot key over a quote table passes
  // navigation keys on but swallows typed ones. Ctrl+S pages forward, and Shift+Ctrl+S pages
  // backward.
  const std::vector<KeyCase> cases = {
      {"function key over a pane", Focus::Pane, VK_F11, false, false, {"outside trading program"}, true, 0},
      {"function key in an edit field", Focus::Edit, VK_F11, false, false, {"outside trading program"}, true, 0},
      {"function key in the trading panel", Focus::TradingPanel, VK_F11, false, false, {"outside trading program"}, true, 0},
      {"hot key over a pane", Focus::Pane, VK_OEM_MINUS, false, false, {"ask 循环报价时间设定"}, true, 0},
      {"hot key typed into an edit field", Focus::Edit, VK_OEM_MINUS, false, false, {}, false, 0},
      {"hot key in the trading panel", Focus::TradingPanel, VK_SUBTRACT, false, false, {}, false, 0},
      {"a key of no hot key", Focus::Pane, 'Q', false, false, {}, false, 0},
      {"a navigation hot key of the K-line chart over another pane", Focus::Pane, VK_END, false, false, {}, false, 0},
      {"a typed hot key of the K-line chart over another pane", Focus::Pane, VK_DIVIDE, false, false, {}, true, 0},
      {"Ctrl+S", Focus::Pane, 'S', true, false, {"page forward"}, true, 0},
      {"Shift+Ctrl+S", Focus::Pane, 'S', true, true, {"page backward"}, true, 0},
      {"S alone", Focus::Pane, 'S', false, false, {}, false, 0},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    wizard->closes = 0;
    SetFocusTo(c.focus);
    // Hold drops the modifiers' own messages, so only the routed key reaches the log.
    Hold(c.ctrl, c.shift, false);
    bool handled = false;
    const MSG msg = Route(WM_KEYDOWN, c.key, 0, handled);
    EXPECT_EQ(Seen(), c.log);
    EXPECT_EQ(handled, c.handled);
    // For example, F11 over a pane is consumed and comes back with wParam 0, while 'Q' passes and
    // keeps 'Q'.
    EXPECT_EQ(msg.wParam, c.handled ? 0u : c.key);
    EXPECT_EQ(wizard->closes, c.wizardCloses);
  }
  Hold(false, false, false);
}

TEST_F(Keys, NoRoutingWhilePausedOrWhileThePickerIsOpen) {
  Page({Q});
  SetFocusTo(Focus::Pane);
  bool handled = false;
  // While paused, neither WM_KEYDOWN nor WM_SYSKEYDOWN may log anything; only the later `handled`
  // is checked.
  KeyRouterPaused = true;
  Route(WM_KEYDOWN, VK_F11, 0, handled);
  Route(WM_SYSKEYDOWN, VK_F11, 0, handled);
  KeyRouterPaused = false;
  // With the picker open and no wizard involved, F11 is left untouched: not handled and wParam
  // intact.
  pickerOpen = true;
  const MSG msg = Route(WM_KEYDOWN, VK_F11, 0, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(msg.wParam, VK_F11);
  EXPECT_TRUE(log.empty());
}

// The trading panel logged in takes F1-F9 inside it (its function tree's
// pages) before the hot keys.
TEST_F(Keys, AKeyTheTradingPanelTookClosesTheVisibleWizard) {
  Page({Q});
  frame->CreateTradingObjects();
  // 12 puts the panel into the logged-in state the comment above needs; 0 later is the logged-out
  // case, where F11 goes on to the hot keys.
  frame->TradingPanel()->SetLoginState(12);
  frame->Wizard = wizard.get();
  // Visible, so the test sees that a key taken by the panel also closes the wizard.
  wizard->visible = true;
  SetFocusTo(Focus::TradingPanel);
  bool handled = false;
  Route(WM_KEYDOWN, VK_F3, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(wizard->closes, 1);
  EXPECT_TRUE(log.empty()) << "no hot key for a key already used";
  frame->TradingPanel()->SetLoginState(0);
  SetFocusTo(Focus::TradingPanel);
  Route(WM_KEYDOWN, VK_F11, 0, handled);
  EXPECT_EQ(wizard->closes, 2) << "a function key's command closes it too";
}

TEST_F(Keys, KeypadEightWithNumLockOffMatchesUp) {
  char up[] = "UP";
  // Rebinds command 58 to the text "UP" so keypad 8 has a hot key to match; LoadHotKeys at the end
  // restores the table for later tests.
  TextToHotKey(&HotKeyTable[57], up);  // quote cycling (58)
  Page({Q});
  SetFocusTo(Focus::Pane);
  bool handled = false;
  // The first check relies on NumLock starting off.
  ASSERT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  Route(WM_KEYDOWN, VK_NUMPAD8, 0, handled);
  EXPECT_EQ(log, std::vector<std::string>{"ask 循环报价时间设定"});
  log.clear();
  // A simulated press and release toggles NumLock on; TakeQueued drops the posted key messages.
  SimulateKeyDown(VK_NUMLOCK);
  SimulateKeyUp(VK_NUMLOCK);
  TakeQueued();
  Route(WM_KEYDOWN, VK_NUMPAD8, 0, handled);
  EXPECT_TRUE(log.empty()) << "with NumLock on it is the digit 8";
  LoadHotKeys();
}

TEST_F(Keys, AltHotKeysComeAsSystemKeys) {
  Page({K});
  SetFocusTo(Focus::Pane);
  // With Alt held, the keys arrive as WM_SYSKEYDOWN; Alt+F12 over a K-line chart is a hot key that
  // logs "view 69 #0".
  Hold(false, false, true);
  bool handled = false;
  Route(WM_SYSKEYDOWN, VK_F12, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(log, std::vector<std::string>{"view 69 #0"});
  log.clear();
  // Alt+Q has no hot key, so it is passed on.
  Route(WM_SYSKEYDOWN, 'Q', 0, handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(log.empty());
  Hold(false, false, false);
}

// ------------------------------------------------------------ the wizard

TEST_F(Keys, ADigitOverAChartOpensTheWizardWithThatDigit) {
  Page({T});
  frame->Wizard = wizard.get();
  SetFocusTo(Focus::Pane);
  bool handled = false;
  // The lParam must reach the wizard's edit unchanged, as checked below.
  Route(WM_CHAR, '5', 0x00060001, handled);
  EXPECT_EQ(wizard->shows, 1);
  // True only during the modal call; both flags are false again once ShowModal returns.
  EXPECT_TRUE(wizard->pausedWhileShown);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  // The edit is cleared once before the character is posted, so the wizard starts with just the
  // typed digit.
  EXPECT_EQ(wizard->cleared, 1);
  // The wizard is told the active pane's kind (trend here), which later decides how a choice is
  // applied.
  EXPECT_EQ(wizard->kind, kViewTrend);
  RECT main{};
  GetWindowRect(frame->Handle, &main);
  // With a main window whose right is 1024 and bottom 768, the wizard goes to 1024-200-3 = 821 and
  // 768-120-19 = 629.
  EXPECT_EQ(wizard->at.x, main.right - 200 - 3);
  EXPECT_EQ(wizard->at.y, main.bottom - 120 - 19);
  const std::vector<Queued> queued = TakeQueued();
  // Exactly one WM_CHAR goes to the wizard's edit, carrying the same wParam and lParam.
  ASSERT_EQ(CountQueued(queued, wizardEdit->Handle, WM_CHAR), 1);
  for (const Queued &q : queued) {
    if (q.message != WM_CHAR) continue;
    EXPECT_EQ(q.wParam, static_cast<WPARAM>('5'));
    EXPECT_EQ(q.lParam, 0x00060001);
  }
  EXPECT_TRUE(handled) << "closed without a choice";
}

struct CharCase {
  const char *what;
  Focus focus;
  WPARAM character;
  bool ctrl;
  bool visible;
  // Sets KeyRouterPaused for that row only; `visible` marks the wizard as already shown.
  bool paused;
  bool handled;
  int shows;
};

TEST_F(Keys, CharactersThatDoNotOpenTheWizard) {
  Page({T});
  frame->Wizard = wizard.get();
  // Enter and Esc over a chart are swallowed without opening the wizard. Space, control characters
  // and typing into an edit or the trading panel pass on. A paused router or an already visible
  // wizard passes letters on, yet Enter into a visible wizard is still swallowed. Only a plain
  // letter over a chart opens it, once.
  const std::vector<CharCase> cases = {
      {"Enter over a chart", Focus::Pane, 13, false, false, false, true, 0},
      {"Esc over a chart", Focus::Pane, 27, false, false, false, true, 0},
      {"space", Focus::Pane, 32, false, false, false, false, 0},
      {"Ctrl+A", Focus::Pane, 1, true, false, false, false, 0},
      {"typed into an edit field", Focus::Edit, 'a', false, false, false, false, 0},
      {"typed into the trading panel", Focus::TradingPanel, 'a', false, false, false, false, 0},
      {"while the router is paused", Focus::Pane, 'a', false, false, true, false, 0},
      {"into the visible wizard", Focus::Pane, 'a', false, true, false, false, 0},
      {"Enter into the visible wizard", Focus::Pane, 13, false, true, false, true, 0},
      {"a letter over a chart", Focus::Pane, 'a', false, false, false, true, 1},
  };
  for (const CharCase &c : cases) {
    SCOPED_TRACE(c.what);
    wizard->shows = 0;
    wizard->visible = c.visible;
    KeyRouterPaused = c.paused;
    SetFocusTo(c.focus);
    Hold(c.ctrl, false, false);
    bool handled = false;
    Route(WM_CHAR, c.character, 0, handled);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(wizard->shows, c.shows);
    // Reset after each row so the pause cannot leak into the next one.
    KeyRouterPaused = false;
    // Drains the character the opening row posted to the wizard's edit.
    TakeQueued();
  }
  Hold(false, false, false);
}

TEST_F(Keys, WithoutAWizardTypedCharactersPassOn) {
  Page({T});
  SetFocusTo(Focus::Pane);
  bool handled = false;
  // No wizard is attached in this test, so a digit over a chart is left to the pane.
  Route(WM_CHAR, '5', 0, handled);
  EXPECT_FALSE(handled);
  Route(WM_CHAR, 13, 0, handled);
  EXPECT_TRUE(handled) << "Enter is still swallowed";
}

TEST_F(Keys, AnInstrumentChosenOverAChartRetargetsItAndItsLinkedCharts) {
  SpyView *trend = Page({T, F})[0];
  frame->Wizard = wizard.get();
  SetFocusTo(Focus::Pane);
  wizard->chosen = true;
  wizard->resultKind = KeyboardWizard::kInstrument;
  wizard->instrument = STKPTR(kSHFE, 1);
  bool handled = false;
  Route(WM_CHAR, 'c', 0, handled);
  // A choice applied to a chart leaves the character unhandled; over a quote table the same choice
  // consumes it.
  EXPECT_FALSE(handled);
  ASSERT_EQ(trend->events.size(), 1u);
  EXPECT_EQ(trend->events[0].instrument, STKPTR(kSHFE, 1));
  // The chart gets a single event whose parameter is the chosen instrument's block id, and its
  // CurrentBlock follows.
  EXPECT_EQ(trend->events[0].param, GetBlockId(STKPTR(kSHFE, 1)));
  EXPECT_EQ(trend->Attr.CurrentBlock, GetBlockId(STKPTR(kSHFE, 1)));
  // Exactly one linked-instrument message goes out, for the charts linked to this one.
  EXPECT_EQ(frame->Count(kMsgLinkedInstrument), 1);
  // An F10 view takes it without the linked charts.
  named[1]->Activate();
  SetFocusTo(Focus::Pane);
  Route(WM_CHAR, 'c', 0, handled);
  // The F10 view gets its event, but the linked-instrument count stays at 1.
  EXPECT_EQ(named[1]->events.size(), 1u);
  EXPECT_EQ(frame->Count(kMsgLinkedInstrument), 1);
}

TEST_F(Keys, AnInstrumentChosenOverAQuoteTableOpensTheChartTheMenuPrefers) {
  // Checked, MenuItem94 makes the choice open a trend chart in the active pane; unchecked, it
  // opens a K-line chart, both on the chosen instrument.
  for (bool trendFirst : {true, false}) {
    SCOPED_TRACE(trendFirst);
    Page({Q});
    frame->Wizard = wizard.get();
    frame->MenuItem94->Checked = trendFirst;
    SetFocusTo(Focus::Pane);
    wizard->chosen = true;
    wizard->resultKind = KeyboardWizard::kInstrument;
    wizard->instrument = STKPTR(kSHFE, 0);
    bool handled = false;
    Route(WM_CHAR, 'c', 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Active()->Attr.Kind, trendFirst ? kViewTrend : kViewKLine);
    EXPECT_EQ(Active()->Attr.Instrument, STKPTR(kSHFE, 0));
    TakeQueued();
  }
}

TEST_F(Keys, AnInstrumentChosenGoesToTheOpenPicker) {
  Page({T});
  frame->Wizard = wizard.get();
  SetFocusTo(Focus::Pane);
  wizard->chosen = true;
  wizard->resultKind = KeyboardWizard::kInstrument;
  wizard->instrument = STKPTR(kSHFE, 0);
  bool handled = false;
  // The picker came up while the wizard was open.
  pickerWithWizard = true;
  // The wizard's choice goes to the picker, not to the chart under the focus.
  Route(WM_CHAR, 'c', 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(picker.chosen, std::vector<STKPTR>{STKPTR(kSHFE, 0)});
  EXPECT_TRUE(Active()->events.empty());
}

TEST_F(Keys, IndicatorPageAndCommandChoices) {
  struct Case {
    const char *what;
    uint16_t kind;
    int resultKind;
    int resultClass;
    std::vector<std::string> log;
  };
  // An indicator applies only over a K-line chart and is dropped over a trend chart. A page choice
  // logs nothing here, and a command choice runs the command at its zero-based index. Page and
  // command rows carry the choice in resultClass with resultKind 0. Every row consumes the key.
  const Case cases[] = {
      {"an indicator over a K-line chart", K, KeyboardWizard::kIndicator, 0, {"indicator MACD #0"}},
      {"an indicator over a trend chart", T, KeyboardWizard::kIndicator, 0, {}},
      // The page commands' own tests follow the page the wizard chose.
      {"a page", T, 0, KeyboardWizard::kPage, {}},
      {"a command", T, 0, KeyboardWizard::kCommand, {"ask 循环报价时间设定"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Page({c.kind});
    frame->Wizard = wizard.get();
    SetFocusTo(Focus::Pane);
    wizard->chosen = true;
    wizard->resultKind = c.resultKind;
    wizard->resultClass = c.resultClass;
    wizard->indicator = "MACD";
    wizard->commandIndex = 57;  // command 58, quote cycling
    bool handled = false;
    Route(WM_CHAR, 'm', 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(log, c.log);
    TakeQueued();
  }
}

// ------------------------------------------------------------ system commands and the mouse

TEST_F(Keys, SystemCommands) {
  struct Case {
    const char *what;
    bool fullScreen;
    WPARAM command;
    std::vector<std::string> log;
    bool handled;
  };
  // In full screen, restore, minimise and maximise each log "full screen" and still pass on;
  // maximise with extra low bits must match as plain maximise does. Close in full screen logs
  // nothing, and only the screen saver is consumed.
  const Case cases[] = {
      {"restore in full screen", true, SC_RESTORE, {"full screen"}, false},
      {"minimise in full screen", true, SC_MINIMIZE, {"full screen"}, false},
      {"maximise in full screen", true, SC_MAXIMIZE | 2, {"full screen"}, false},
      {"restore", false, SC_RESTORE, {}, false},
      {"close in full screen", true, SC_CLOSE, {}, false},
      {"screen saver", false, SC_SCREENSAVE, {}, true},
  };
  Page({Q});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // MenuItem95 checked is the full-screen state the rows ask for.
    frame->MenuItem95->Checked = c.fullScreen;
    bool handled = false;
    Route(WM_SYSCOMMAND, c.command, 0, handled);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(handled, c.handled);
  }
}

TEST_F(Keys, AMouseMoveResetsTheHoverOfTheOtherPanes) {
  // The pane under the mouse is skipped, and every other pane gets one WM_NCMOUSEMOVE posted; the
  // move itself passes on.
  std::vector<SpyView *> panes = Page({Q, T, K});
  MSG msg{};
  msg.hwnd = panes[1]->Handle;
  msg.message = WM_MOUSEMOVE;
  bool handled = false;
  frame->AppMessage(msg, handled);
  EXPECT_FALSE(handled);
  const std::vector<Queued> queued = TakeQueued();
  EXPECT_EQ(CountQueued(queued, panes[0]->Handle, WM_NCMOUSEMOVE), 1);
  EXPECT_EQ(CountQueued(queued, panes[1]->Handle, WM_NCMOUSEMOVE), 0);
  EXPECT_EQ(CountQueued(queued, panes[2]->Handle, WM_NCMOUSEMOVE), 1);
}

// Only a press in the main window or one of its panes hides the panel, and only with auto-hide on
// and the panel docked right.
TEST_F(Keys, AClickElsewhereHidesTheFloatingTradingPanel) {
  Page({Q});
  const tradingtest::BoundAdapter adapter;
  frame->CreateTradingObjects();
  TForm other(nullptr);
  // HandleNeeded gives the ownerless form a real window, so its handle can stand as "another
  // window".
  other.HandleNeeded();
  struct Case {
    const char *what;
    bool autoHide;
    TAlign align;
    HWND pressed;
    int hides;
  };
  const Case cases[] = {
      {"a pane", true, alRight, page->ActivePane->Handle, 1},
      {"the main window", true, alRight, frame->Handle, 1},
      {"inside the panel", true, alRight, inPanel->Handle, 0},
      {"the panel", true, alRight, frame->Panel7->Handle, 0},
      {"another window", true, alRight, other.Handle, 0},
      {"docked at the bottom", true, alBottom, frame->Handle, 0},
      {"auto-hide off", false, alRight, frame->Handle, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (UINT button : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
      // Restored before each button, since a hide leaves Panel7 invisible for the next press.
      frame->FloatUIAutoHide = c.autoHide;
      frame->Panel7->Align = c.align;
      frame->Panel7->Visible = true;
      MSG msg{};
      msg.hwnd = c.pressed;
      msg.message = button;
      bool handled = false;
      frame->AppMessage(msg, handled);
      EXPECT_FALSE(handled);
      EXPECT_EQ(frame->Panel7->Visible ? 0 : 1, c.hides);
    }
  }
}

struct WheelCase {
  const char *what;
  uint16_t kind;
  // Mode flags put on the pane before the wheel turns; the rows use 0x02 for tick details and 0x04
  // for the price-volume page.
  int32_t modeFlags;
  int32_t property;
  bool forward;
  bool handled;
  WPARAM key;  // posted down and up, 0 none
};

TEST_F(Keys, TheWheelPagesChartsAndQuoteTables) {
  // A reference into the view host, so each row can point the paging key's target at its own pane.
  HWND &grid = static_cast<KeysViews &>(*views).grid;
  // A K-line chart pages with PageUp forward and PageDown back, but with either mode flag the
  // wheel is consumed and posts nothing. A trend chart with tick details sends PageDown for a
  // backward turn. A quote table uses Up and Down, or PageUp with property 0x100. An F10 view is
  // not handled.
  const std::vector<WheelCase> cases = {
      {"K-line forward", K, 0, 0, true, true, VK_PRIOR},
      {"K-line back", K, 0, 0, false, true, VK_NEXT},
      {"K-line with its tick details", K, 0x02, 0, true, true, 0},
      {"K-line with its price-volume page", K, 0x04, 0, true, true, 0},
      {"trend with its tick details", T, 0x02, 0, false, true, VK_NEXT},
      {"trend with its price-volume page", T, 0x04, 0, true, true, 0},
      {"quote table forward", Q, 0, 0, true, true, VK_UP},
      {"quote table back", Q, 0, 0, false, true, VK_DOWN},
      {"quote table by pages", Q, 0, 0x100, true, true, VK_PRIOR},
      {"an F10 view", F, 0, 0, true, false, 0},
  };
  for (const WheelCase &c : cases) {
    SCOPED_TRACE(c.what);
    SpyView *pane = Page({c.kind})[0];
    pane->Attr.ModeFlags = c.modeFlags;
    pane->Attr.Property = c.property;
    grid = pane->Handle;
    // Zeroed so the quote-table rows can show that the router set it.
    frame->PagingKeyTick = 0;
    SetFocusTo(Focus::Pane);
    bool handled = false;
    const int16_t delta = c.forward ? 120 : -120;
    // The signed delta sits in the high word of wParam: -120 becomes 0xFF88 through the uint16_t
    // cast and is then shifted up 16 bits.
    Route(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0, handled);
    EXPECT_EQ(handled, c.handled);
    const std::vector<Queued> queued = TakeQueued();
    int downs = 0;
    int ups = 0;
    for (const Queued &q : queued) {
      // Only keys posted to the row's pane count. The expected key must come exactly once down and
      // once up, and a row with key 0 expects none.
      if (q.window != pane->Handle) continue;
      downs += q.message == WM_KEYDOWN && q.wParam == c.key ? 1 : 0;
      ups += q.message == WM_KEYUP && q.wParam == c.key ? 1 : 0;
    }
    EXPECT_EQ(downs, c.key != 0 ? 1 : 0);
    EXPECT_EQ(ups, c.key != 0 ? 1 : 0);
    // Only quote tables go through PageQuoteTable, which logs "paging key #0" and stamps
    // PagingKeyTick.
    if (c.kind == Q) {
      EXPECT_NE(frame->PagingKeyTick, 0u);
      EXPECT_EQ(log, std::vector<std::string>{"paging key #0"});
    } else {
      EXPECT_EQ(frame->PagingKeyTick, 0u);
    }
  }
}

TEST_F(Keys, TheWheelOnAPriceEditOrInTheTradingPanelLeavesThePanes) {
  SpyView *chart = Page({K})[0];
  // The order panel's price edits of both layouts, with the contract of
  // the panel's instrument: the wheel steps the focused one by a tick.
  const STKPTR cu(recordstest::kSHFE, 1);
  const tradingtest::OneContract contract("cu1509", cu, 10);
  frame->CreateTradingObjects();
  TradePanel *panel = frame->TradingPanel();
  // The order instrument matches the contract written into both combo boxes, so the router can
  // find a step for the focused price.
  frame->OrderInstrument = cu;
  struct Edit {
    TXPEdit *edit;
    TXPComboBox *contract;
    int forward;
    const char *after;
  };
  // Both layouts' price edits: 3520 turned forward becomes "3530.00", turned back becomes
  // "3510.00", one step of 10 shown with two decimals.
  for (const Edit &e : {Edit{panel->XPEdit1002, panel->ComboBox1001, 120, "3530.00"},
                        Edit{panel->XPEdit2, panel->ComboBox1, -120, "3510.00"}}) {
    e.contract->Text = "cu1509";
    e.edit->Text = "3520";
    // Moved into inPanel so the focused edit sits inside the trading panel, and made visible so it
    // can take the focus.
    e.edit->Parent = inPanel;
    e.edit->Visible = true;
    ::SetFocus(e.edit->Handle);
    ASSERT_EQ(GetFocus(), e.edit->Handle);
    bool handled = false;
    Route(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(e.forward)) << 16, 0, handled);
    // Routing alone has already stepped the text, yet the message is left unhandled.
    EXPECT_FALSE(handled);
    EXPECT_EQ(std::string(e.edit->Text), e.after);
  }
  bool handled = false;
  SetFocusTo(Focus::Pane);
  // Over the K-line pane the wheel is consumed again; its posted paging keys are drained.
  Route(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0, handled);
  EXPECT_TRUE(handled) << "a pane is no price edit";
  TakeQueued();
  SetFocusTo(Focus::TradingPanel);
  Route(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0, handled);
  // Inside the trading panel with no price edit focused, the wheel passes on and no key reaches
  // the chart.
  EXPECT_FALSE(handled);
  EXPECT_EQ(CountQueued(TakeQueued(), chart->Handle, WM_KEYDOWN), 0);
}

// ------------------------------------------------------------ hot-key captions

class Captions : public Keys {
 protected:
  // The components the form makes, made here.
  TMenuItem *Item(TMenuItem *TMFrame::*member) {
    // The pointer-to-member lets one helper fill any menu item field; the frame is the owner, so
    // the item is freed with it.
    auto *item = new TMenuItem(frame);
    frame->*member = item;
    return item;
  }
  TToolButton *Button(TToolButton *TMFrame::*member) {
    auto *button = new TToolButton(frame);
    frame->*member = button;
    return button;
  }
};

TEST_F(Captions, MenuCaptionsAndToolHintsCarryTheAssignedKeys) {
  std::vector<SpyView *> panes = Page({Q, T, K});
  TMenuItem *quit = Item(&TMFrame::MenuItem109);
  TMenuItem *fullScreen = Item(&TMFrame::N4);
  TMenuItem *oneMinute = Item(&TMFrame::N28);
  TMenuItem *anyDays = Item(&TMFrame::N27);
  TMenuItem *dataRefresh = Item(&TMFrame::N22);
  TMenuItem *alarm = Item(&TMFrame::S1);
  TToolButton *news = Button(&TMFrame::ToolButton5);
  TToolButton *refreshButton = Button(&TMFrame::ToolButton9);
  TToolButton *alarmButton = Button(&TMFrame::ToolButton19);
  char key[] = "CTRL+F9";
  TextToHotKey(&HotKeyTable[43], key);  // news (44), changed by the user
  // Cleared so only the panes refreshed by UpdateHotkeyCaptions are counted.
  captionLog.clear();
  frame->UpdateHotkeyCaptions();
  // A caption is its text, padding spaces and the key text. A command without a key keeps the
  // padding with nothing after it, and a hint joins text and key with one space.
  EXPECT_EQ(std::string(frame->MenuItem95->Caption), "全屏显示      CTRL+P");
  EXPECT_EQ(std::string(fullScreen->Caption), "全屏显示      CTRL+P");
  EXPECT_EQ(std::string(quit->Caption), "退出系统      ALT+F4");
  // Built through ShortcutText from table entries 1 and 14, so the check follows whatever keys the
  // table holds.
  EXPECT_EQ(std::string(oneMinute->Caption), "1分钟     " + ShortcutText(HotKeyTable[1].code));
  EXPECT_EQ(std::string(anyDays->Caption), "任意天    " + ShortcutText(HotKeyTable[14].code));
  EXPECT_EQ(std::string(dataRefresh->Caption), "数据刷新      ") << "a command without a key";
  EXPECT_EQ(std::string(alarm->Caption), "预警设置    ");
  EXPECT_EQ(std::string(frame->N37->Caption), "青岚星图交易  F12");
  // Shows the user's changed key, "CTRL+F9", rather than the default.
  EXPECT_EQ(std::string(news->Hint), "新闻 CTRL+F9");
  EXPECT_EQ(std::string(refreshButton->Hint), "数据刷新 ");
  EXPECT_EQ(std::string(alarmButton->Hint), "预警设置 ");
  // Every pane of the page is refreshed, last made first.
  EXPECT_EQ(captionLog, (std::vector<SpyView *>{panes[2], panes[1], panes[0]})) << "every pane, last first";
  // Restores the hot-key table changed above, so later tests see the loaded keys.
  LoadHotKeys();
}

}  // namespace keystest
