// Menu items, popup menus chosen by keyboard and mouse, shortcuts, owner
// drawing and the window-layer menus built from an item tree.
#include <deque>
#include <memory>
#include <set>

#include "platform/kernel/ThreadApi.h"
#include "platform/vcl/Menus.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

// Runs one step of a script each time a menu loop of this thread goes idle
// (seen by a thread hook on WM_ENTERIDLE); an empty script ends the menu.
std::deque<std::function<void()>> g_steps;
// Set only when the hook finds the script empty and ends the menu itself. Tests expect it to stay
// false, which shows that their own steps closed the menu.
bool g_ranOut = false;
HHOOK g_hook = nullptr;

// Installed as a WH_CALLWNDPROC hook, so it sees each WM_ENTERIDLE sent while a menu loop of this
// thread waits. It takes the steps off the front of g_steps one per idle.
LRESULT IdleHook(int code, WPARAM w, LPARAM l) {
  auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
  if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
    if (g_steps.empty()) {
      g_ranOut = true;
      EndMenu();
    } else {
      auto step = g_steps.front();
      g_steps.pop_front();
      step();
      // Posting WM_NULL gives the menu loop a message to handle, so the loop goes idle again and
      // the next step gets its turn.
      PostMessageA(cwp->hwnd, WM_NULL, 0, 0);
    }
  }
  // The hook always passes the message on, so the menu loop still receives its WM_ENTERIDLE.
  return CallNextHookEx(g_hook, code, w, l);
}

class MenusTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    g_steps.clear();
    g_ranOut = false;
    // The hook is bound to the current thread, which is the thread that runs Popup's menu loop,
    // and TearDown removes it.
    g_hook = SetWindowsHookExA(WH_CALLWNDPROC, IdleHook, nullptr, GetCurrentThreadId());
    // A guard, not a measure: a script that never reaches the loop ends the
    // menu instead of hanging the test.
    guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    form.reset(MakeForm());
    probe = new TProbe(form.get());
    probe->Parent = form.get();
    probe->SetBounds(10, 10, 100, 50);
    form->Show();
    Pump();
    // Focus goes to the probe so that simulated keys and shortcuts start from a focused control.
    probe->SetFocus();
  }
  void TearDown() override {
    KillTimer(nullptr, guard);
    UnhookWindowsHookEx(g_hook);
    form.reset();
    VclTest::TearDown();
  }
  // Each key becomes its own step, pressed and released, so the menu handles one key per idle.
  static void Keys(std::initializer_list<UINT> keys) {
    for (UINT vk : keys)
      g_steps.push_back([vk] {
        SimulateKeyDown(vk);
        SimulateKeyUp(vk);
      });
  }
  // An item with a caption that counts its clicks in `clicks`.
  TMenuItem *Item(TMenuItem *parent, const char *caption, std::vector<AnsiString> *clicks) {
    // The fixture's form owns every item, so the form frees the item even when the menu is a stack
    // object. Adding the item to parent only links it into the tree.
    auto *i = new TMenuItem(form.get());
    i->Caption = caption;
    if (clicks)
      i->OnClick = [clicks](TObject *s) { clicks->push_back(static_cast<TMenuItem *>(s)->Caption); };
    parent->Add(i);
    return i;
  }

  std::unique_ptr<TForm> form;
  TProbe *probe = nullptr;
  UINT_PTR guard = 0;
};

TEST_F(MenusTest, PopupChosenByKeyboardRunsTheItemsOnClickBeforeReturning) {
  auto *pm = new TPopupMenu(form.get());
  std::vector<AnsiString> clicks;
  std::vector<AnsiString> events;
  pm->OnPopup = [&](TObject *) { events.push_back("popup"); };
  Item(pm->Items, "&Alpha", &clicks);
  Item(pm->Items, "&Beta", &clicks);
  Item(pm->Items, "-", &clicks);
  Item(pm->Items, "&Gamma", &clicks);
  // The first Down highlights Alpha and the second Beta; Return then chooses Beta.
  Keys({VK_DOWN, VK_DOWN, VK_RETURN});
  pm->Popup(50, 50);
  // The check runs right after Popup returns, so Beta's OnClick must already have run inside
  // Popup.
  EXPECT_EQ(clicks, std::vector<AnsiString>{"&Beta"});
  EXPECT_EQ(events, std::vector<AnsiString>{"popup"});
  EXPECT_FALSE(g_ranOut);
}

TEST_F(MenusTest, KeyboardCases) {
  struct Case {
    const char *name;
    std::vector<UINT> keys;
    const char *clicked;  // null: nothing
  } cases[] = {
      {"escape", {VK_ESCAPE}, nullptr},
      {"accelerator letter", {'G'}, "&Gamma"},
      {"invisible and disabled skipped", {VK_DOWN, VK_DOWN, VK_RETURN}, "&Gamma"},
      {"submenu filled by its item's OnClick, by Right", {VK_UP, VK_RIGHT, VK_RETURN}, "&Dyn"},
      {"submenu by accelerators", {'S', 'D'}, "&Dyn"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh popup for each case. Its items are still owned by the fixture's form and outlive it.
    TPopupMenu pm(nullptr);
    std::vector<AnsiString> clicks;
    Item(pm.Items, "&Alpha", &clicks);
    Item(pm.Items, "&Hidden", &clicks)->Visible = false;
    Item(pm.Items, "&Off", &clicks)->Enabled = false;
    Item(pm.Items, "&Gamma", &clicks);
    TMenuItem *sub = Item(pm.Items, "&Sub", nullptr);
    Item(sub, "placeholder", &clicks);
    int subClicks = 0;
    sub->OnClick = [&](TObject *) {
      ++subClicks;
      sub->Clear();
      Item(sub, "&Dyn", &clicks);
    };
    for (UINT k : c.keys) Keys({k});
    pm.Popup(30, 30);
    EXPECT_FALSE(g_ranOut);
    if (c.clicked)
      EXPECT_EQ(clicks, std::vector<AnsiString>{c.clicked});
    else
      EXPECT_TRUE(clicks.empty());
    // Sub's OnClick must run exactly once in the two cases that open Sub, and never in the others.
    EXPECT_EQ(subClicks, std::string(c.clicked ? c.clicked : "") == "&Dyn" ? 1 : 0);
    // Any steps left over from a case that closed early must not feed the next case's menu.
    g_steps.clear();
  }
}

TEST_F(MenusTest, RightClickOnAControlShowsItsPopupMenu) {
  auto *pm = new TPopupMenu(form.get());
  std::vector<AnsiString> clicks;
  TComponent *shownFor = nullptr;
  // PopupComponent names the control that was right-clicked, here the probe, even though the menu
  // belongs to the form.
  pm->OnPopup = [&](TObject *s) { shownFor = static_cast<TPopupMenu *>(s)->PopupComponent; };
  Item(pm->Items, "&Copy", &clicks);
  Item(pm->Items, "&Paste", &clicks);
  form->PopupMenu = pm;  // found through the parents
  // Up with nothing highlighted wraps to the last item, Paste.
  Keys({VK_UP, VK_RETURN});
  SimulateMouseButton(probe->Handle, WM_RBUTTONDOWN, 5, 5);
  SimulateMouseButton(probe->Handle, WM_RBUTTONUP, 5, 5);
  Pump();
  EXPECT_EQ(shownFor, probe);
  EXPECT_EQ(clicks, std::vector<AnsiString>{"&Paste"});

  // AutoPopup off: a right click shows nothing.
  pm->AutoPopup = false;
  shownFor = nullptr;
  // Escape is queued so that a menu opened by mistake closes at once. The queue is cleared
  // afterwards because no menu loop runs to use it.
  Keys({VK_ESCAPE});
  SimulateMouseButton(probe->Handle, WM_RBUTTONDOWN, 5, 5);
  SimulateMouseButton(probe->Handle, WM_RBUTTONUP, 5, 5);
  Pump();
  EXPECT_EQ(shownFor, nullptr);
  g_steps.clear();
}

TEST_F(MenusTest, AClickChoosesAndAClickOutsideDismisses) {
  TPopupMenu pm(nullptr);
  std::vector<AnsiString> clicks;
  Item(pm.Items, "&One", &clicks);
  Item(pm.Items, "&Two", &clicks);
  g_steps.push_back([] {
    HWND menuWnd = FindWindowA(MENU_WINDOW_CLASS, nullptr);
    RECT wr;
    GetWindowRect(menuWnd, &wr);
    // The second item lies below the first: aim at the lower third.
    int x = (wr.right - wr.left) / 2, y = (wr.bottom - wr.top) * 2 / 3;
    SimulateMouseButton(menuWnd, WM_LBUTTONDOWN, x, y);
    SimulateMouseButton(menuWnd, WM_LBUTTONUP, x, y);
  });
  pm.Popup(40, 40);
  EXPECT_EQ(clicks, std::vector<AnsiString>{"&Two"});
  clicks.clear();
  // The press lands at (380, 280) on the form, away from the popup at (40, 40). It dismisses the
  // menu without choosing an item.
  g_steps.push_back([this] {
    SimulateMouseButton(form->Handle, WM_LBUTTONDOWN, 380, 280);
    SimulateMouseButton(form->Handle, WM_LBUTTONUP, 380, 280);
  });
  pm.Popup(40, 40);
  EXPECT_TRUE(clicks.empty());
  // g_ranOut stays false, which shows that the outside click ended the loop and not the empty
  // script.
  EXPECT_FALSE(g_ranOut);
}

TEST_F(MenusTest, RadioGroupsAndAutoCheck) {
  TMenuItem root(nullptr);
  TMenuItem *r[4];
  for (int i = 0; i < 4; ++i) {
    // r[0] to r[2] are radio items and r[3] is not. r[0] and r[1] are in group 1, and r[2] and
    // r[3] are in group 2.
    r[i] = Item(&root, "r", nullptr);
    r[i]->RadioItem = i < 3;
    r[i]->GroupIndex = i < 2 ? 1 : 2;
  }
  r[0]->Checked = true;
  r[2]->Checked = true;
  r[1]->Checked = true;  // unchecks r[0] only: r[2] is of another group
  EXPECT_FALSE(r[0]->Checked);
  EXPECT_TRUE(r[1]->Checked);
  EXPECT_TRUE(r[2]->Checked);
  r[3]->AutoCheck = true;
  // With AutoCheck on, each Click flips Checked: off to on, then back to off.
  r[3]->Click();
  EXPECT_TRUE(r[3]->Checked);
  r[3]->Click();
  EXPECT_FALSE(r[3]->Checked);
}

TEST_F(MenusTest, TreeOperations) {
  TMenuItem root(nullptr);
  TMenuItem *a = Item(&root, "&File", nullptr);
  TMenuItem *b = Item(&root, "&Edit", nullptr);
  auto *c = new TMenuItem(nullptr);
  c->Caption = "A&&B";
  // Insert puts c between File and Edit, so it is at index 1.
  root.Insert(1, c);
  EXPECT_EQ(root.Count, 3);
  EXPECT_EQ(root.Items[1], c);
  // Command ids: distinct, nonzero, 16 bits.
  for (TMenuItem *x : {a, b, c}) {
    EXPECT_GT(x->Command, 0u);
    EXPECT_LE(x->Command, 0xFFFFu);
  }
  EXPECT_NE(a->Command, b->Command);
  EXPECT_NE(b->Command, c->Command);
  EXPECT_EQ(c->MenuIndex, 1);
  EXPECT_EQ(c->Parent, &root);
  // Find matches "file" against "&File", which shows that it ignores letter case and the hotkey
  // marker. StripHotkey turns the doubled "&&" into one literal "&".
  EXPECT_EQ(root.Find("file"), a);
  EXPECT_EQ(root.Find("A&&B"), c);
  EXPECT_EQ(StripHotkey("A&&B"), "A&B");
  EXPECT_EQ(root.Find("none"), nullptr);
  root.Delete(1);  // taken out, not freed
  EXPECT_EQ(root.Count, 2);
  EXPECT_EQ(c->Parent, nullptr);
  // Adding c to b links it there. Adding it then to a takes it out of b first.
  b->Add(c);
  EXPECT_EQ(b->Count, 1);
  a->Add(c);  // moves
  EXPECT_EQ(b->Count, 0);
  EXPECT_EQ(a->IndexOf(c), 0);
  // An index past the end throws Exception instead of returning null.
  EXPECT_THROW(root.Items[5], Exception);
  // Deleting a also frees its child c and removes a from root, leaving only Edit.
  delete a;  // frees c with it and leaves root
  EXPECT_EQ(root.Count, 1);
  EXPECT_NE(a, nullptr);
}

TEST_F(MenusTest, ShortCutsAndTheirTexts) {
  struct Case {
    TShortCut sc;
    const char *text;
  } cases[] = {
      {ShortCut('O', TShiftState{ssCtrl}), "Ctrl+O"},
      {ShortCut(VK_F5, TShiftState{ssShift, ssCtrl}), "Shift+Ctrl+F5"},
      {ShortCut(VK_RETURN, TShiftState{ssAlt}), "Alt+Enter"},
      {ShortCut(VK_DELETE, TShiftState{}), "Del"},
      {ShortCut('7', TShiftState{ssCtrl}), "Ctrl+7"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.sc);
  }
  // Parsing ignores letter case. An unknown modifier name gives scNone, and scNone prints as an
  // empty string.
  EXPECT_EQ(TextToShortCut("ctrl+o"), ShortCut('O', TShiftState{ssCtrl}));
  EXPECT_EQ(TextToShortCut("Hyper+Q"), scNone);
  EXPECT_EQ(ShortCutToText(scNone), "");
  WORD key;
  TShiftState shift;
  ShortCutToKey(ShortCut('Z', TShiftState{ssCtrl, ssAlt}), key, shift);
  EXPECT_EQ(key, 'Z');
  EXPECT_TRUE(shift.Contains(ssCtrl) && shift.Contains(ssAlt) && !shift.Contains(ssShift));
}

TEST_F(MenusTest, ShortCutKeysOfMainAndPopupMenusReachOnClick) {
  auto *main = new TMainMenu(form.get());
  std::vector<AnsiString> clicks;
  TMenuItem *file = Item(main->Items, "&File", nullptr);
  Item(file, "&Open", &clicks)->ShortCut = ShortCut('O', TShiftState{ssCtrl});
  TMenuItem *off = Item(file, "&Save", &clicks);
  off->ShortCut = ShortCut('S', TShiftState{ssCtrl});
  off->Enabled = false;
  auto *pm = new TPopupMenu(form.get());
  Item(pm->Items, "&Copy", &clicks)->ShortCut = ShortCut('C', TShiftState{ssCtrl});
  probe->PopupMenu = pm;

  // A match also runs the item's OnClick, which is why "&Open" is recorded here. The disabled Save
  // never matches.
  EXPECT_TRUE(main->IsShortCut('O', TShiftState{ssCtrl}));
  EXPECT_FALSE(main->IsShortCut('O', TShiftState{}));
  EXPECT_FALSE(main->IsShortCut('S', TShiftState{ssCtrl}));  // disabled
  // MenuKeyShortCut tries the probe's own popup (Copy) and also reaches the form's main menu
  // (Open). Q matches nothing.
  EXPECT_TRUE(MenuKeyShortCut(probe, 'C', TShiftState{ssCtrl}));
  EXPECT_TRUE(MenuKeyShortCut(probe, 'O', TShiftState{ssCtrl}));
  EXPECT_FALSE(MenuKeyShortCut(probe, 'Q', TShiftState{ssCtrl}));
  file->Enabled = false;  // a disabled parent hides its items' shortcuts
  EXPECT_FALSE(MenuKeyShortCut(probe, 'O', TShiftState{ssCtrl}));
  // The first Open comes from IsShortCut, then Copy and the second Open from MenuKeyShortCut. The
  // call made while File was disabled adds nothing.
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Open", "&Copy", "&Open"}));

  // Typed in the focused control: the item runs and the control sees no key.
  file->Enabled = true;
  clicks.clear();
  int typed = 0;
  probe->OnKeyPress = [&](TObject *, char &) { ++typed; };
  SimulateKeyDown(VK_CONTROL);
  Key('O');
  Key('C');
  SimulateKeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Open", "&Copy"}));
  // A shortcut that is used up does not reach the control as a key press.
  EXPECT_EQ(typed, 0);
}

TEST_F(MenusTest, BuiltMenusCarryTheItemsStates) {
  TPopupMenu pm(nullptr);
  TMenuItem *open = Item(pm.Items, "&Open", nullptr);
  open->ShortCut = ShortCut('O', TShiftState{ssCtrl});
  open->Checked = true;
  open->Default = true;
  Item(pm.Items, "-", nullptr);
  TMenuItem *radio = Item(pm.Items, "&Radio", nullptr);
  radio->RadioItem = true;
  radio->Enabled = false;
  radio->Break = mbBarBreak;
  Item(pm.Items, "hidden", nullptr)->Visible = false;
  TMenuItem *sub = Item(pm.Items, "&Sub", nullptr);
  Item(sub, "&Inner", nullptr);
  HMENU m = CreatePopupMenu();
  BuildPopupMenu(m, pm.Items, &pm);
  // The hidden item is left out, so the built menu holds Open, the separator, Radio and Sub.
  ASSERT_EQ(GetMenuItemCount(m), 4);
  char text[32];
  GetMenuStringA(m, 0, text, sizeof text, MF_BYPOSITION);
  // A tab separates the caption from the shortcut text.
  EXPECT_STREQ(text, "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuItemID(m, 0), open->Command);
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), MF_CHECKED | MF_DEFAULT);
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), MFT_RADIOCHECK | MF_MENUBARBREAK | MFS_GRAYED);
  ASSERT_NE(GetSubMenu(m, 3), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(m, 3)), 1);
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_DATA;
  GetMenuItemInfoA(m, 2, TRUE, &mi);
  // Each built entry keeps its TMenuItem pointer as item data.
  EXPECT_EQ(mi.dwItemData, reinterpret_cast<ULONG_PTR>(radio));
  // Destroying the menu also destroys the attached submenu.
  DestroyMenu(m);
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents) {
  TPopupMenu pm(nullptr);
  pm.OwnerDraw = true;
  std::vector<AnsiString> clicks;
  TMenuItem *a = Item(pm.Items, "&A", &clicks);
  TMenuItem *b = Item(pm.Items, "&B", &clicks);
  int measured = 0;
  std::vector<std::pair<TMenuItem *, bool>> drawn;
  for (TMenuItem *i : {a, b}) {
    i->OnMeasureItem = [&](TObject *, TCanvas *, int &w, int &h) {
      ++measured;
      w = 120;
      h = 30;
    };
    i->OnAdvancedDrawItem = [&](TObject *s, TCanvas *canvas, const RECT &r, TOwnerDrawState st) {
      drawn.emplace_back(static_cast<TMenuItem *>(s), st.Contains(odSelected));
      canvas->Brush->Color = clYellow;
      canvas->FillRect(r);
    };
  }
  int height = 0;
  COLORREF pixel = 0;
  // This step is queued before the keys, so it measures the menu at the first idle, before Down is
  // pressed.
  g_steps.push_back([&] {
    HWND w = FindWindowA(MENU_WINDOW_CLASS, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    height = r.bottom - r.top;
    // The point (20, 10) lies inside the first 30-pixel item, which OnAdvancedDrawItem filled with
    // yellow.
    pixel = PixelAt(w, 20, 10);
  });
  Keys({VK_DOWN, VK_RETURN});
  pm.Popup(10, 10);
  EXPECT_EQ(measured, 2);
  // Each item measures 30 pixels high, and the frame adds 6, so 2 × 30 + 6 = 66.
  EXPECT_EQ(height, 60 + 6);  // two items and the frame
  EXPECT_EQ(pixel, RGB(255, 255, 0));
  EXPECT_EQ(clicks, std::vector<AnsiString>{"&A"});
  bool selectedA = false;
  // Down highlights A, so at least one of A's draws must carry odSelected.
  for (auto &[item, selected] : drawn)
    if (item == a && selected) selectedA = true;
  EXPECT_TRUE(selectedA);
}

TEST_F(MenusTest, AnExceptionInAMenuEventIsReportedAndTheMenuGoesOn) {
  std::vector<AnsiString> reported;
  Application->OnException = [&](TObject *, const std::exception &e) {
    reported.push_back(e.what());
  };
  TPopupMenu pm(nullptr);
  std::vector<AnsiString> clicks;
  TMenuItem *sub = Item(pm.Items, "&Sub", nullptr);
  Item(sub, "&Inner", &clicks);
  sub->OnClick = [](TObject *) { throw Exception("no submenu today"); };
  Keys({'S', 'I'});
  pm.Popup(10, 10);
  EXPECT_EQ(reported, std::vector<AnsiString>{"no submenu today"});
  EXPECT_EQ(clicks, std::vector<AnsiString>{"&Inner"});
  // The loop state is clean: another popup runs.
  sub->OnClick = nullptr;
  Keys({'S', 'I'});
  pm.Popup(10, 10);
  EXPECT_EQ(clicks.size(), 2u);
  // The handler captures the local `reported`, so it is cleared before that vector goes out of
  // scope.
  Application->OnException = nullptr;
}

// Records the components it watches as they are freed.
class FreeWatch : public TComponent {
 public:
  FreeWatch() : TComponent(nullptr) {}
  void Watch(TComponent *c) {
    // FreeNotification makes the watched component call Notification with opRemove when it is
    // freed. FreeWatch records the component in `freed` at that point.
    c->FreeNotification(this);
    ++watched;
  }
  int watched = 0;
  std::set<TComponent *> freed;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    if (Operation == opRemove) freed.insert(AComponent);
    TComponent::Notification(AComponent, Operation);
  }
};

TEST_F(MenusTest, FormsWithMenusFreeEverything) {
  // The fixture's form owns all items made by Item, so its component count is the baseline for
  // each round.
  const int owned = form->ComponentCount;
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    FreeWatch watch;
    std::unique_ptr<TForm> f(MakeForm());
    auto *main = new TMainMenu(f.get());
    auto *pm = new TPopupMenu(f.get());
    watch.Watch(main);
    watch.Watch(pm);
    TMenuItem *top = Item(main->Items, "&File", nullptr);
    watch.Watch(top);
    for (int i = 0; i < 5; ++i) watch.Watch(Item(top, "x", nullptr));
    watch.Watch(Item(pm->Items, "y", nullptr));
    f->PopupMenu = pm;
    // The fixture's form owns the 7 items: File, its 5 children and y. The menus are owned by f.
    EXPECT_EQ(form->ComponentCount, owned + 7);  // the items' owner
    if (n % 2) {
      // On odd rounds File is freed first and takes its 5 subitems with it, giving 6. This also
      // takes File out of the main menu.
      delete top;  // an item freed before its menu, with its subitems
      EXPECT_EQ(watch.freed.size(), 6u);
      EXPECT_EQ(main->Items->Count, 0);
    }
    f.reset();
    // The menus went with their form and every item with its menu, each
    // taken off its owner's list.
    EXPECT_EQ(static_cast<int>(watch.freed.size()), watch.watched);
    EXPECT_EQ(form->ComponentCount, owned);
  }
}

}  // namespace
