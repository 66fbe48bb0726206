// The main window's pages: the page bar's buttons and the page menus built
// from the page table, opening pages from them, the page cycle, the
// question before leaving a page never saved, the start page and the
// "我的页面" button with its pop-up.
#include <cstdio>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "frame/pages/PageBarPaint.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DibSurface.h"
#include "tests/views/pagefile/PageFileFixtures.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/pageindex/PageIndex.h"
#include "views/pageindex/Pagemanager.h"
#include "views/pageindex/PageTable.h"

namespace pagecommands_test {

constexpr const char *kUserFolderPath = "..\\..\\ZenkUser\\";
constexpr const char *kAskSave = "是否保存当前页面？";
constexpr const char *kEmptyPane = "请先指定空白窗口的内容。";

class PageCommands : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetUserFolder(kUserFolderPath);
    ThePageTable().Clear();
  }
  void TearDown() override {
    ThePageTable().Clear();
    page = frame->CurrentPage;
    FrameTest::TearDown();
    SetUserFolder("");
  }

  static std::string SystemFile(int n) { return "Zenk/cfg/zkpage" + std::to_string(n) + ".ppg"; }
  static std::string SystemPath(int n) { return "..\\cfg\\zkpage" + std::to_string(n) + ".ppg"; }
  static std::string UserFile(int n) { return "ZenkUser/zkpage" + std::to_string(n) + ".ppg"; }
  static std::string UserPath(int n) { return std::string(kUserFolderPath) + "zkpage" + std::to_string(n) + ".ppg"; }

  void PutPage(const std::string &relative, const std::string &name) {
    const std::vector<uint8_t> bytes = EncodePageFile(pagefixture::OnePane(kViewQuoteTable), name);
    tree.Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // `systems` shipped pages "系统<n>" and `users` user pages "我的<n>".
  void PutPages(int systems, int users) {
    for (int n = 0; n < systems; ++n) PutPage(SystemFile(n), "系统" + std::to_string(n));
    for (int n = 0; n < users; ++n) PutPage(UserFile(n), "我的" + std::to_string(n));
    LoadPageIndex();
  }

  std::vector<std::string> Captions(TMenuItem *menu) const {
    std::vector<std::string> out;
    for (int i = 0; i < menu->Count; ++i) out.push_back(menu->Items[i]->Caption);
    return out;
  }
  std::vector<std::string> Checked(TMenuItem *menu) const {
    std::vector<std::string> out;
    for (int i = 0; i < menu->Count; ++i)
      if (menu->Items[i]->Checked) out.push_back(menu->Items[i]->Caption);
    return out;
  }
  TMenuItem *ItemNamed(TMenuItem *menu, const std::string &caption) const {
    for (int i = 0; i < menu->Count; ++i)
      if (menu->Items[i]->Caption == caption) return menu->Items[i];
    return nullptr;
  }
  // Marks the page's views, so that a page read again shows.
  void MarkViews() {
    for (int i = 0; i < frame->CurrentPage->Panes.GetCount(); ++i) frame->CurrentPage->Panes.GetAt(i)->Attr.Period = 777;
  }
  bool Marked() const {
    const TMultiViewChild *view = frame->CurrentPage->Panes.GetAt(0);
    return view != nullptr && view->Attr.Period == 777;
  }
  std::string LastPage() const { return ReadLastPage(); }
  int Boxes(const char *text) const {
    int n = 0;
    for (const auto &b : boxes) n += b.text == text ? 1 : 0;
    return n;
  }
};

// Fifteen system pages and a user page: the first 13 system pages get the
// buttons in table order, the other two and the user page are items of
// 导入页面 and of the pop-up after its three fixed items; the marked page is
// the down button or the checked item, and 我的页面 follows.
TEST_F(PageCommands, ThirteenButtonsTheRestAsItems) {
  PutPages(15, 1);
  frame->BuildPageMenu(2);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    TToolButton *b = frame->PageButtons[i];
    EXPECT_EQ(b->Caption(), "系统" + std::to_string(i));
    EXPECT_EQ(b->Tag, i + 1);
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Down(), i == 1);
  }
  const std::vector<std::string> rest = {"系统13", "系统14", "我的0"};
  EXPECT_EQ(Captions(frame->N8), rest);
  EXPECT_EQ(frame->N8->Items[0]->Tag, 14);
  EXPECT_EQ(frame->N8->Items[2]->Tag, 16);
  std::vector<std::string> popup = {"新建页面(&N)", "另存页面(&E)", "-"};
  popup.insert(popup.end(), rest.begin(), rest.end());
  EXPECT_EQ(Captions(frame->PopupMenu2->Items), popup);
  EXPECT_FALSE(frame->PageOther->Down());
  EXPECT_EQ(frame->PageOther->Tag, 0);
  EXPECT_TRUE(Checked(frame->N8).empty());

  frame->BuildPageMenu(16);
  EXPECT_EQ(Checked(frame->N8), std::vector<std::string>{"我的0"});
  EXPECT_EQ(Checked(frame->PopupMenu2->Items), std::vector<std::string>{"我的0"});
  for (TToolButton *b : frame->PageButtons) EXPECT_FALSE(b->Down());
  EXPECT_TRUE(frame->PageOther->Down());
  EXPECT_EQ(frame->PageOther->Tag, 1);
  EXPECT_EQ(frame->PageOther->Caption(), "我的0");

  // A new page: the button reads 我的页面 again; the rebuild leaves one set
  // of items.
  frame->BuildPageMenu(-2);
  EXPECT_EQ(frame->PageOther->Caption(), "我的页面");
  EXPECT_EQ(Captions(frame->N8), rest);
}

// Fewer system pages leave the other buttons hidden and without a page.
TEST_F(PageCommands, UnusedButtonsHide) {
  PutPages(3, 0);
  frame->BuildPageMenu(1);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame->PageButtons[i]->Visible(), i < 3);
    EXPECT_EQ(frame->PageButtons[i]->Tag, i < 3 ? i + 1 : -1);
  }
}

// LP3.DAT naming a listed page marks it; "Default" marks nothing, and
// 我的页面 stays down with the user page marked last.
TEST_F(PageCommands, TheLastPageFileMarksThePage) {
  PutPages(2, 1);
  ASSERT_TRUE(WriteLastPage(SystemPath(1)));
  frame->BuildPageMenu(-1);
  EXPECT_TRUE(frame->PageButtons[1]->Down());
  EXPECT_FALSE(frame->PageOther->Down());

  frame->BuildPageMenu(3);
  ASSERT_TRUE(WriteLastPage("Default"));
  frame->BuildPageMenu(-1);
  for (TToolButton *b : frame->PageButtons) EXPECT_FALSE(b->Down());
  EXPECT_TRUE(frame->PageOther->Down());
  EXPECT_EQ(frame->PageOther->Caption(), "我的0");
}

// The button of the system page on screen reads it again from its file;
// the item of the user page on screen changes nothing. Opening either
// records it in LP3.DAT.
TEST_F(PageCommands, ReopeningASystemPageReadsItAgainAUserPageStays) {
  PutPages(2, 1);
  frame->BuildPageMenu(-1);
  frame->OpenPageClick(frame->PageButtons[1]);
  EXPECT_EQ(frame->CurrentPage->PageName, SystemPath(1));
  EXPECT_EQ(LastPage(), SystemPath(1));
  EXPECT_TRUE(frame->PageButtons[1]->Down());
  MarkViews();
  frame->OpenPageClick(frame->PageButtons[1]);
  EXPECT_EQ(frame->CurrentPage->PageName, SystemPath(1));
  EXPECT_FALSE(Marked());
  EXPECT_TRUE(frame->PageButtons[1]->Down());

  TMenuItem *mine = ItemNamed(frame->N8, "我的0");
  ASSERT_NE(mine, nullptr);
  frame->OpenPageClick(mine);
  EXPECT_EQ(frame->CurrentPage->PageName, UserPath(0));
  EXPECT_EQ(LastPage(), UserPath(0));
  EXPECT_TRUE(frame->PageOther->Down());
  EXPECT_EQ(frame->PageOther->Caption(), "我的0");
  MarkViews();
  mine = ItemNamed(frame->N8, "我的0");
  ASSERT_NE(mine, nullptr);
  frame->OpenPageClick(mine);
  EXPECT_TRUE(Marked());
  EXPECT_TRUE(frame->PageOther->Down());
}

// The page cycle: forwards from the last entry to the first, backwards
// (Shift) from the first to the last; an unnamed page starts at the first
// forwards and at the last backwards.
TEST_F(PageCommands, ThePageCycleWrapsBothWays) {
  PutPages(2, 1);
  frame->BuildPageMenu(-1);
  const std::vector<std::string> paths = {SystemPath(0), SystemPath(1), UserPath(0)};
  struct Step {
    bool shift;
    std::string to;
  };
  const Step steps[] = {{false, paths[0]}, {true, paths[2]}, {false, paths[0]},
                        {true, paths[2]},  {true, paths[1]}, {false, paths[2]}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.to);
    if (s.shift) SimulateKeyDown(VK_SHIFT);
    frame->ToolButton23Click(nullptr);
    if (s.shift) SimulateKeyUp(VK_SHIFT);
    EXPECT_EQ(frame->CurrentPage->PageName, s.to);
  }
  // From an unnamed page backwards.
  frame->CurrentPage->PageName.clear();
  frame->CyclePage(true);
  EXPECT_EQ(frame->CurrentPage->PageName, paths[2]);
  // The command codes of the cycle.
  frame->CurrentPage->PageName = paths[0];
  frame->ExecuteCommand(61);
  EXPECT_EQ(frame->CurrentPage->PageName, paths[1]);
}

// On a page never saved, Yes to the question with a pane still empty gives
// the empty-pane message and keeps the page: new page, a page button and
// the start page alike. No goes on without saving.
TEST_F(PageCommands, AnEmptyPaneBlocksLeavingAnUnsavedPage) {
  PutPages(2, 0);
  frame->BuildPageMenu(-1);
  struct Case {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"new page", [this] { frame->N10Click(nullptr); }},
      {"page button", [this] { frame->OpenPageClick(frame->PageButtons[0]); }},
      {"start page", [this] { frame->ToolButton4Click(nullptr); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    answer = IDYES;
    c.run();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, kAskSave);
    EXPECT_EQ(boxes[0].caption, "确认");
    EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(boxes[1].text, kEmptyPane);
    EXPECT_EQ(boxes[1].caption, "提示");
    EXPECT_EQ(frame->CurrentPage, page);
    EXPECT_TRUE(frame->CurrentPage->PageName.empty());
  }
  // No: the new page replaces the old one.
  boxes.clear();
  answer = IDNO;
  frame->N10Click(nullptr);
  EXPECT_EQ(Boxes(kAskSave), 1);
  EXPECT_EQ(Boxes(kEmptyPane), 0);
  EXPECT_NE(frame->CurrentPage, page);
  page = nullptr;
  EXPECT_TRUE(frame->CurrentPage->PageName.empty());
  EXPECT_EQ(frame->PageOther->Caption(), "我的页面");
  EXPECT_TRUE(frame->PageOther->Down());
}

// Save and save as refuse a page with an empty pane.
TEST_F(PageCommands, SavingRefusesAnEmptyPane) {
  for (bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs);
    boxes.clear();
    if (saveAs) {
      frame->N19Click(nullptr);
    } else {
      frame->N12Click(nullptr);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kEmptyPane);
  }
}

// A user page whose file went away: its item goes, the table is read again
// and the user is told; the page on screen stays.
TEST_F(PageCommands, AMissingPageFileIsDroppedFromTheMenus) {
  PutPages(1, 2);
  frame->BuildPageMenu(-1);
  frame->OpenPageClick(frame->PageButtons[0]);
  ASSERT_EQ(frame->CurrentPage->PageName, SystemPath(0));
  std::remove(tree.Path(UserFile(1)).c_str());
  TMenuItem *gone = ItemNamed(frame->N8, "我的1");
  ASSERT_NE(gone, nullptr);
  boxes.clear();
  frame->OpenPageClick(gone);
  EXPECT_EQ(Captions(frame->N8), std::vector<std::string>{"我的0"});
  EXPECT_EQ(ThePageTable().Count(), 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "指定的页面不存在。");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONERROR);
  EXPECT_EQ(frame->CurrentPage->PageName, SystemPath(0));
}

// The default page (the wizard's page 0) and the start page from LP3.DAT.
TEST_F(PageCommands, TheDefaultPageAndTheStartPage) {
  PutPages(2, 0);
  frame->CurrentPage->PageName = SystemPath(0);
  frame->PendingPage() = -1;
  frame->OpenPageClick(nullptr);
  EXPECT_EQ(frame->CurrentPage->PageName, "Default");
  EXPECT_EQ(LastPage(), "Default");
  EXPECT_TRUE(frame->PageOther->Down());

  ASSERT_TRUE(WriteLastPage(SystemPath(1)));
  frame->ToolButton4Click(nullptr);
  EXPECT_EQ(frame->CurrentPage->PageName, SystemPath(1));
  EXPECT_TRUE(frame->PageButtons[1]->Down());
}

// 我的页面: while it is down (or in its drop-down zone) the pop-up comes;
// nothing chosen leaves it as it was, a chosen page opens. While a system
// page is on screen, a click beside the zone opens the user page it names.
TEST_F(PageCommands, MyPagesButtonShowsThePopupOrReopensItsPage) {
  PutPages(1, 2);
  frame->PageBar->ButtonWidth = 80;
  frame->PageBar->ButtonHeight = 26;
  frame->BuildPageMenu(3);  // 我的1 marked
  int shown = 0;
  int choice = 0;
  // The pop-up's entries carry no submenus: entry n is item n - 1.
  host.popup = [&](TMenuItem *items, POINT) -> TMenuItem * {
    ++shown;
    return choice > 0 ? items->Items[choice - 1] : nullptr;
  };
  const RECT r = frame->PageOther->BoundsRect();
  const POINT beside{r.left + 2, (r.top + r.bottom) / 2};
  const POINT inZone{r.right - 5, (r.top + r.bottom) / 2};
  frame->PageOtherClick(beside);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(frame->PageOther->Down());

  // The first page of the pop-up after its fixed items: 我的0.
  choice = 4;
  frame->PageOtherClick(beside);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(frame->CurrentPage->PageName, UserPath(0));
  EXPECT_EQ(frame->PageOther->Caption(), "我的0");

  // A system page on screen: beside the zone, 我的0 again; in the zone the
  // pop-up.
  frame->OpenPageClick(frame->PageButtons[0]);
  ASSERT_EQ(frame->CurrentPage->PageName, SystemPath(0));
  ASSERT_EQ(frame->PageOther->Tag, 0);
  choice = 0;
  frame->PageOtherClick(inZone);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(frame->CurrentPage->PageName, SystemPath(0));
  EXPECT_FALSE(frame->PageOther->Down());
  frame->PageOtherClick(beside);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(frame->CurrentPage->PageName, UserPath(0));
}

// The painted bar: its background is the skin's gradient, a down tall
// button is the selected tab.
TEST_F(PageCommands, TheBarPaintsItsGradientAndTheDownTab) {
  PutPages(2, 0);
  frame->PageBar->ButtonWidth = 26;
  frame->PageBar->ButtonHeight = 82;
  // One button a row, as the skin of the tall bar has it.
  frame->PageOther->Wrap = true;
  for (TToolButton *b : frame->PageButtons) b->Wrap = true;
  frame->PageBarTop = RGB(0, 0, 0);
  frame->PageBarBottom = RGB(0, 0, 200);
  frame->PageBarSelectedBottom = RGB(10, 200, 10);
  frame->PageBarNormalTop = RGB(200, 10, 10);
  frame->BuildPageMenu(1);
  const RECT bar{0, 0, 26, 400};
  zktest::DibSurface surface(26, 400, RGB(255, 255, 255));
  frame->PaintPageBar(surface.Dc(), bar);
  const RECT down = frame->PageButtons[0]->BoundsRect();
  const RECT up = frame->PageButtons[1]->BoundsRect();
  ASSERT_EQ(down.right - down.left, 26);
  ASSERT_EQ(up.top, down.bottom);
  EXPECT_EQ(surface.At(4, (down.top + down.bottom) / 2), RGB(10, 200, 10));
  EXPECT_EQ(surface.At(4, (up.top + up.bottom) / 2), RGB(200, 10, 10));
  EXPECT_EQ(surface.At(0, 399), toolbarpaint::GradientRow(RGB(0, 0, 0), RGB(0, 0, 200), 399, 400));
}

// 自动保存页面 toggles its check and stores it in Setting.ini, where the
// page looks for it before a page change.
TEST_F(PageCommands, AutoSaveTogglesAndIsStored) {
  frame->N17->Checked = false;
  for (int expected : {1, 0}) {
    frame->N17Click(nullptr);
    EXPECT_EQ(frame->N17->Checked(), expected == 1);
    EXPECT_EQ(ConfigureMgr::Instance()->GetInt(4, "Parameter", "AutoSavePage", -1), expected);
    EXPECT_EQ(frame->AutoSavePages(), expected == 1);
  }
}

// 页面管理: the manager in its management form, shown with the modal
// flags; a page deleted there leaves the index and the menus.
TEST_F(PageCommands, ThePageManagerDeletesAPageFromTheMenus) {
  PutPages(1, 2);
  frame->BuildPageMenu(-1);
  answer = IDYES;
  bool flags = false;
  std::string deleteCaption;
  dialogtest::LaterActions later(WM_USER + 77);
  later.Post(frame->Handle, [&] {
    TPageMngr *manager = nullptr;
    for (int i = 0; i < frame->ComponentCount; ++i)
      if (auto *m = dynamic_cast<TPageMngr *>(frame->Components[i])) manager = m;
    ASSERT_NE(manager, nullptr);
    flags = KeyRouterPaused && ModalDialogOpen;
    deleteCaption = manager->Button1->Caption();
    manager->ListBox1->ItemIndex = 2;  // 我的1
    manager->Button1->Click();
    manager->Button2->Click();
  });
  frame->N53Click(nullptr);
  later.Stop();
  EXPECT_TRUE(flags);
  EXPECT_FALSE(KeyRouterPaused || ModalDialogOpen);
  EXPECT_EQ(deleteCaption, "删除");
  EXPECT_FALSE(tree.Exists(UserFile(1)));
  EXPECT_EQ(Captions(frame->N8), std::vector<std::string>{"我的0"});
  ThePageTable().Clear();
  LoadPageIndex();
  EXPECT_EQ(ThePageTable().Count(), 2);
}

}  // namespace pagecommands_test
