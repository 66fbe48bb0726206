#include "core/wnd/PopupMenuFill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/user/Input.h"
#include "platform/vcl/Menus.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

// A menu-item tree owned by its root; every item records its clicks into a
// shared log.
class Tree {
 public:
  Tree() : root(new TMenuItem(nullptr)) {}
  ~Tree() { delete root; }

  TMenuItem *Add(TMenuItem *parent, const char *caption) {
    auto *item = new TMenuItem(nullptr);
    item->Caption = caption;
    item->OnClick = [this](TObject *sender) {
      clicks.push_back(static_cast<TMenuItem *>(sender)->Caption);
    };
    parent->Add(item);
    return item;
  }

  TMenuItem *root;
  std::vector<std::string> clicks;
};

struct Entry {
  UINT id;
  UINT type;
  UINT state;
  HMENU sub;
  ULONG_PTR data;
  std::string text;
};

Entry EntryAt(HMENU menu, int pos) {
  char text[256] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA;
  info.dwTypeData = text;
  info.cch = sizeof text;
  EXPECT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info));
  return Entry{info.wID, info.fType, info.fState, info.hSubMenu, info.dwItemData, text};
}

TEST(PopupMenuFillTest, SubmenuEntriesAreNumberedBeforeTheEntryThatOpensThem) {
  Tree t;
  TMenuItem *a = t.Add(t.root, "A");
  t.Add(a, "A1");
  t.Add(a, "A2");
  t.Add(t.root, "B");
  TMenuItem *hidden = t.Add(t.root, "Hidden");
  t.Add(hidden, "H1");  // an invisible item's children take no ids either
  hidden->Visible = false;
  t.Add(t.root, "C");

  HMENU popup = CreatePopupMenu();
  EXPECT_EQ(FillPopupMenu(popup, t.root, 1), 6);
  ASSERT_EQ(GetMenuItemCount(popup), 3);
  const Entry ea = EntryAt(popup, 0);
  EXPECT_EQ(ea.text, "A");
  EXPECT_EQ(ea.id, 3u);
  ASSERT_NE(ea.sub, nullptr);
  ASSERT_EQ(GetMenuItemCount(ea.sub), 2);
  EXPECT_EQ(EntryAt(ea.sub, 0).id, 1u);
  EXPECT_EQ(EntryAt(ea.sub, 0).text, "A1");
  EXPECT_EQ(EntryAt(ea.sub, 1).id, 2u);
  EXPECT_EQ(EntryAt(popup, 1).id, 4u);
  EXPECT_EQ(EntryAt(popup, 1).text, "B");
  EXPECT_EQ(EntryAt(popup, 2).id, 5u);
  EXPECT_EQ(EntryAt(popup, 2).text, "C");
  // Building the menu runs no handler: the entry that opens a submenu runs
  // its OnClick only when that submenu opens.
  EXPECT_TRUE(t.clicks.empty());
  DestroyMenu(popup);

  // Another first id shifts every id.
  popup = CreatePopupMenu();
  EXPECT_EQ(FillPopupMenu(popup, t.root, 100), 105);
  EXPECT_EQ(EntryAt(popup, 0).id, 102u);
  DestroyMenu(popup);
}

// A tracked popup whose owner's idle turns run a script of keys; a script
// that runs out ends the menu, so a test never hangs.
class TrackedPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    DrainQueue();
    tw.on = [this](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_ENTERIDLE || w != MSGF_MENU) return std::nullopt;
      if (keys.empty()) {
        EndMenu();
      } else {
        const UINT vk = keys.front();
        keys.erase(keys.begin());
        SimulateKeyDown(vk);
        SimulateKeyUp(vk);
        PostMessageA(h, WM_NULL, 0, 0);
      }
      return 0;
    };
    owner = MakeWindow(&tw, WS_VISIBLE, nullptr, RECT{0, 0, 400, 300});
    SetFocus(owner);
  }
  void TearDown() override {
    DestroyWindow(owner);
    DrainQueue();
    ResetSimulatedInput();
  }
  TestWindow tw;
  HWND owner = nullptr;
  std::vector<UINT> keys;
};

// A, with the submenu A1 A2, then B. A's handler prepares its submenu: it
// renames A1, marks it and adds A3.
struct PreparedTree : Tree {
  PreparedTree() {
    a = Add(root, "A");
    a1 = Add(a, "A1");
    Add(a, "A2");
    Add(root, "B");
    a->OnClick = [this](TObject *) {
      clicks.push_back("A");
      a1->Caption = "A1x";
      a1->Checked = true;
      if (a->Count == 2) Add(a, "A3");
    };
  }
  TMenuItem *a = nullptr;
  TMenuItem *a1 = nullptr;
};

TEST_F(TrackedPopupTest, OpeningThePopupRunsNoSubmenuHandler) {
  PreparedTree t;
  keys = {VK_DOWN, VK_DOWN, VK_RETURN};  // B, chosen without opening A
  TMenuItem *chosen = TrackMenuItemPopup(t.root, POINT{20, 20}, owner);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Caption, "B");
  EXPECT_TRUE(t.clicks.empty());
}

TEST_F(TrackedPopupTest, ASubmenuRunsItsHandlerAsItOpensAndShowsWhatItLeft) {
  PreparedTree t;
  // A, opened: its handler runs once; the third entry is the new A3.
  keys = {VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN};
  TMenuItem *chosen = TrackMenuItemPopup(t.root, POINT{20, 20}, owner);
  EXPECT_EQ(t.clicks, std::vector<std::string>{"A"});
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Caption, "A3");
  // Nothing chosen: no entry.
  keys = {VK_ESCAPE};
  EXPECT_EQ(TrackMenuItemPopup(t.root, POINT{20, 20}, owner), nullptr);
  EXPECT_EQ(TrackMenuItemPopup(nullptr, POINT{20, 20}, owner), nullptr);
}

TEST(PopupMenuFillTest, EntriesCarryTypeStateDataAndCutCaption) {
  Tree t;
  TMenuItem *line = t.Add(t.root, "-");
  TMenuItem *bar = t.Add(t.root, "Bar");
  bar->Break = mbBarBreak;
  TMenuItem *brk = t.Add(t.root, "Break");
  brk->Break = mbBreak;
  TMenuItem *radio = t.Add(t.root, "Radio");
  radio->RadioItem = true;
  radio->Checked = true;
  TMenuItem *def = t.Add(t.root, "Default");
  def->Default = true;
  def->Tag = 4242;
  TMenuItem *off = t.Add(t.root, "Off");
  off->Enabled = false;
  TMenuItem *shown = t.Add(t.root, "Chinese");
  shown->Caption = std::string(70, 'x') + "中文" + std::string(80, 'y');
  (void)line;

  HMENU popup = CreatePopupMenu();
  EXPECT_EQ(FillPopupMenu(popup, t.root, 1), 8);
  struct Case {
    int pos;
    UINT typeBits;
    UINT stateBits;
    ULONG_PTR data;
  } cases[] = {
      {0, MFT_SEPARATOR, 0, 0},
      {1, MFT_MENUBARBREAK, 0, 0},
      {2, 0, 0, 0},  // a plain column break is not a bar break
      {3, MFT_RADIOCHECK, MFS_CHECKED, 0},
      {4, 0, MFS_DEFAULT, 4242},
      {5, 0, MFS_GRAYED, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pos);
    const Entry e = EntryAt(popup, c.pos);
    EXPECT_EQ(e.type & (MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RADIOCHECK),
              c.typeBits);
    EXPECT_EQ(e.state & (MFS_CHECKED | MFS_DEFAULT | MFS_GRAYED), c.stateBits);
    EXPECT_EQ(e.data, c.data);
    EXPECT_EQ(e.id, static_cast<UINT>(c.pos + 1));
  }
  EXPECT_EQ(EntryAt(popup, 4).text, "Default");
  // At most 127 characters of a caption.
  EXPECT_EQ(EntryAt(popup, 6).text, shown->Caption.substr(0, 127));
  DestroyMenu(popup);
}

TEST(PopupMenuFillTest, ClickByIdFiresTheNumberedItem) {
  Tree t;
  TMenuItem *a = t.Add(t.root, "A");
  t.Add(a, "A1");
  t.Add(a, "A2");
  TMenuItem *hidden = t.Add(t.root, "Hidden");
  hidden->Visible = false;
  t.Add(t.root, "B");
  TMenuItem *quiet = t.Add(t.root, "Quiet");
  quiet->OnClick = nullptr;  // found, nothing to fire

  struct Case {
    int id;
    int result;
    std::vector<std::string> clicks;
  } cases[] = {
      {1, 0, {"A1"}}, {2, 0, {"A2"}}, {3, 0, {"A"}}, {4, 0, {"B"}},
      {5, 0, {}},     {6, 6, {}},     {9, 6, {}},    {0, 6, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    t.clicks.clear();
    EXPECT_EQ(ClickMenuItemById(t.root, c.id, 1), c.result);
    EXPECT_EQ(t.clicks, c.clicks);
  }
  // Numbering from another first id agrees with FillPopupMenu.
  t.clicks.clear();
  EXPECT_EQ(ClickMenuItemById(t.root, 101, 100), 0);
  EXPECT_EQ(t.clicks, std::vector<std::string>{"A2"});
  // A null item finds nothing.
  EXPECT_EQ(ClickMenuItemById(nullptr, 1, 1), 1);
}

}  // namespace
