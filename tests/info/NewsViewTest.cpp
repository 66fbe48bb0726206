// The news view: its face, its headlines (day separators, marks, rights,
// branches, searches), its search history, zoom heights, the open request
// (1025), the text of an entry read or fetched once, save as, and a feed
// of overlapping, reordered and damaged entries reaching the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "info/Msgeform.h"
#include "info/NewsListLines.h"
#include "info/NewsText.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/Gbk.h"
#include "platform/net/WinSock.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/info/InfoWebPeer.h"
#include "tests/support/ProgramTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

// An entry of type at month/day hh:mm.
NewsIndexEntry Entry(uint32_t id, uint32_t type, int month, int day, int hhmm, const char *title, bool marked = false) {
  // Zero-filling first leaves every byte this helper does not set, including the rest of the
  // title, as NUL.
  NewsIndexEntry e{};
  // The type sits above bit 0 and the mark flag in bit 0, so type 3 marked gives 7.
  e.typeMark = type << 1 | (marked ? 1u : 0u);
  // hhmm is stored from bit 20 upward, and below it a fixed offset plus month*100 + day; 9:30 on
  // 3/5 stores 930 << 20 plus the offset plus 305.
  e.time = static_cast<uint32_t>(hhmm) << 20 | static_cast<uint32_t>(20260000 % 1000000 + month * 100 + day);
  e.id = id;
  // snprintf cuts a title that is too long to fit and always terminates it.
  std::snprintf(e.title, sizeof e.title, "%s", title);
  return e;
}

std::vector<NewsListLine> Headlines(const std::vector<NewsIndexEntry> &entries, const NewsLineFilter &filter = {}) {
  std::vector<NewsListLine> lines;
  AppendNewsHeadlines(entries.data(), static_cast<int>(entries.size()), filter, &lines);
  return lines;
}

std::vector<std::string> Texts(const std::vector<NewsListLine> &lines) {
  std::vector<std::string> texts;
  for (const NewsListLine &line : lines) texts.push_back(line.text);
  return texts;
}

// Each case gives the WebNews setting, the OEM name, the pane's webMode and the pane's own
// address. A pane address with webMode 0 is used whatever WebNews says; otherwise WebNews 1 gives
// the web face at the base address, with "/Index/<OEM>Index.html" added when an OEM is named, and
// WebNews 0 gives the list.
TEST(NewsFace, SettingsChooseTheFace) {
  const std::string u = "http://127.0.0.1:13794/webnews";
  const struct {
    int webNews;
    const char *oem;
    int webMode;
    const char *attrUrl;
    bool web;
    std::string address;
  } cases[] = {
      {1, "", 1, "", true, u},                                   // the default: the news page
      {0, "", 1, "", false, ""},                                 // the list
      {0, "", 0, "", false, ""},                                 // no address of its own: the list
      {1, "ZK", 1, "", true, u + "/Index/ZKIndex.html"},         // the OEM's page
      {0, "ZK", 0, "http://x.example/a", true, "http://x.example/a"},  // the pane's own address
      {1, "ZK", 0, "http://x.example/a", true, "http://x.example/a"},
  };
  for (const auto &c : cases) {
    const NewsFace face = ChooseNewsFace(c.webNews, u, c.oem, c.webMode, c.attrUrl);
    EXPECT_EQ(face.web, c.web) << c.webNews << " " << c.oem << " " << c.webMode;
    EXPECT_EQ(face.address, c.address) << c.webNews << " " << c.oem << " " << c.webMode;
  }
  // An address longer than 255 characters is cut to 255.
  EXPECT_EQ(ChooseNewsFace(1, "http://h/" + std::string(300, 'a'), "", 1, "").address.size(), 255u);
}

// Types 2, 9 and 128 are selected; 9 is named only in OEMNEWS, 2 and 128 in NEWSTYPE, and 3 is
// named but not selected, so it gets no tab.
TEST(NewsTypeTabs, OemTypesFirstAndAtMost128Tabs) {
  NewsTypeFilter filter;
  filter.Select(2, true);
  filter.Select(9, true);
  filter.Select(128, true);
  const auto someNamed = [](const char *section, const char *key, size_t) -> std::string {
    const std::string k = key;
    if (std::string(section) == "OEMNEWS") return k == "ID9" ? "定制" : "";
    return k == "ID2" || k == "ID128" || k == "ID3" ? "类型" + k : "";
  };
  std::vector<std::pair<int, std::string>> tabs;
  for (const NewsTypeTab &tab : BuildNewsTypeTabs(filter, someNamed)) tabs.emplace_back(tab.id, tab.title);
  // Tab 0 comes first, then the OEM types, then the NEWSTYPE types.
  EXPECT_EQ(tabs, (std::vector<std::pair<int, std::string>>{
                      {0, "所有类型"}, {9, "定制"}, {2, "类型ID2"}, {128, "类型ID128"}}));
  // Every type selected and named in both sections: the table's 128 tabs.
  NewsTypeFilter every;
  for (int n = 1; n <= 128; ++n) every.Select(n, true);
  const auto allNamed = [](const char *, const char *key, size_t) { return std::string(key); };
  const std::vector<NewsTypeTab> full = BuildNewsTypeTabs(every, allNamed);
  ASSERT_EQ(full.size(), 128u);
  // Tab 0 and the types 1 to 127 fill the 128 slots, so the last tab has id 127 and type 128 is
  // left out.
  EXPECT_EQ(full.back().id, 127);
}

TEST(NewsHeadlines, DaySeparatorsComparedByTheDayNumber) {
  // The entries fall on 2/4, 3/4 and 3/5 of the month.
  const std::vector<NewsIndexEntry> entries = {Entry(1, 3, 2, 4, 1000, "二月"), Entry(2, 3, 3, 4, 1100, "四日"),
                                               Entry(3, 3, 3, 5, 930, "五日")};
  const std::vector<NewsListLine> lines = Headlines(entries);
  // Lines run newest first. A separator naming the new day comes only where the day of the month
  // changes, from 5 to 4; 3/04 and 2/04 share day 4, so none separates them although the months
  // differ. Headlines start with three spaces, show two-digit days, and pad a one-digit hour with
  // a space.
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"   3/05  9:30 五日", "               --- 3/4 ---",
                                                     "   3/04 11:00 四日", "   2/04 10:00 二月"}));
  const std::vector<int32_t> values = {3, kNewsLineSeparator, 2, 1};
  // A headline's value is its entry id and a separator's is kNewsLineSeparator.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(lines[i].value, values[i]);
}

TEST(NewsHeadlines, MarkedEntryStartsWithAStar) {
  const std::vector<NewsListLine> lines = Headlines({Entry(7, 3, 12, 1, 1315, "标记", true)});
  ASSERT_EQ(lines.size(), 1u);
  // The star takes the place of the three leading spaces an unmarked headline has.
  EXPECT_EQ(lines[0].text, "★12/01 13:15 标记");
}

bool OnlyType3(int type) { return type == 3; }

TEST(NewsHeadlines, RightsBranchAndSearchFilters) {
  // Entry 1 holds only the second branch keyword, entry 2 only the first, entry 3 the keyword
  // stored after the empty slot, and entry 4 both.
  const std::vector<NewsIndexEntry> entries = {Entry(1, 3, 5, 6, 900, "沪铜上涨"), Entry(2, 4, 5, 6, 901, "沪铝下跌"),
                                               Entry(3, 3, 5, 6, 902, "大豆平稳"), Entry(4, 3, 5, 6, 903, "铜铝齐升")};
  NewsBranch metals{};
  std::strcpy(metals.title, " 金属 ");
  std::strcpy(metals.keywords[0], "铝");
  std::strcpy(metals.keywords[1], "铜");
  // A keyword after the first empty one is never looked at.
  std::strcpy(metals.keywords[3], "大豆");
  const auto ids = [&](const NewsLineFilter &filter) {
    std::vector<int32_t> out;
    for (const NewsListLine &line : Headlines(entries, filter)) out.push_back(line.value);
    return out;
  };
  NewsLineFilter all;
  EXPECT_EQ(ids(all), (std::vector<int32_t>{4, 3, 2, 1}));
  NewsLineFilter rights;
  rights.typeRight = OnlyType3;
  // typeRight drops entry 2, whose type is 4.
  EXPECT_EQ(ids(rights), (std::vector<int32_t>{4, 3, 1}));
  NewsLineFilter branch;
  branch.branch = &metals;
  // An entry passes the branch filter when its title holds any keyword before the first empty
  // slot, so entry 3 is dropped.
  EXPECT_EQ(ids(branch), (std::vector<int32_t>{4, 2, 1}));
  NewsLineFilter search;
  search.search = "铜";
  EXPECT_EQ(ids(search), (std::vector<int32_t>{4, 1}));
  const std::string longSearch = "沪铜" + std::string(200, 'x');
  search.search = longSearch;
  // A search longer than any title matches nothing, even though entry 1 holds its first two
  // characters.
  EXPECT_TRUE(ids(search).empty());
}

TEST(NewsSearchHistoryMoves, FrontMovesAndDrops) {
  NewsSearchHistory h = {"a", "b", "c", "d", "e"};
  // The history has five slots. An entry already present moves to the front, a new one is put in
  // front and pushes the last out, and an empty history fills the rest with empty strings.
  PushNewsSearch(h, "c");  // third: to the front, the others keep their order
  EXPECT_EQ(h, (NewsSearchHistory{"c", "a", "b", "d", "e"}));
  PushNewsSearch(h, "f");  // a sixth: the oldest drops out
  EXPECT_EQ(h, (NewsSearchHistory{"f", "c", "a", "b", "d"}));
  PushNewsSearch(h, "f");  // already first
  EXPECT_EQ(h, (NewsSearchHistory{"f", "c", "a", "b", "d"}));
  NewsSearchHistory empty;
  PushNewsSearch(empty, "x");
  EXPECT_EQ(empty, (NewsSearchHistory{"x", "", "", "", ""}));
}

TEST(NewsLinks, OnlyWebAddressesOpen) {
  const struct {
    const char *link;
    const char *target;
  } cases[] = {{"http://a.example/x", "http://a.example/x"},
               {"HTTPS://a.example", "HTTPS://a.example"},
               {"www.a.example", "http://www.a.example"},
               {"file:///etc/passwd", ""},
               {"mailto:a@b.example", ""},
               {"ftp://a.example", ""},
               {"\\\\host\\share", ""}};
  for (const auto &c : cases) EXPECT_EQ(WebLinkTarget(c.link), c.target) << c.link;
}

// A news view on a test page, with NEWSTYPE.INI, Setting.ini and an index.
class NewsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    baseSettings_ = tree_.Read("Zenk/cfg/Setting.ini");
    // WebNews=0 makes the views start with the list face rather than the web page.
    tree_.Write("Zenk/cfg/Setting.ini", baseSettings_ + "\r\n[News]\r\nWebNews=0\r\n");
    // Types 3 and 5 selected (bits 2 and 4); 5 has a branch of two keywords.
    tree_.Write("Zenk/cfg/NEWSTYPE.INI", "[NEWSTYPE]\r\nFilter=20,0,0,0\r\nID3=期货\r\nID5=金属\r\n"
                                         "ID5_BRANCH1=铜类,铜,沪铜\r\nID5_BRANCH2=铝类,铝\r\n");
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    std::memcpy(savedFonts_, FontTable, sizeof savedFonts_);
    // Every font is set to the same record, so that line heights in the tests depend only on that
    // one face and size.
    for (FontRecord &f : FontTable) f = FontRecord{0, "宋体", 12};
    // A copy of the process-wide index, which TearDown puts back once the test's own entries are
    // cleared.
    savedIndex_.assign(TheNewsIndex().Entries(), TheNewsIndex().Entries() + TheNewsIndex().Count());
    host_ = std::make_unique<viewtest::RecordingMainFrame>();
    page_ = std::make_unique<viewtest::TestPage>(800, 600);
  }
  void TearDown() override {
    // The views' page and host are destroyed before the global tables and the index are restored.
    page_.reset();
    host_.reset();
    ResetIndex({});
    for (const NewsIndexEntry &e : savedIndex_) TheNewsIndex().Append(e);
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    std::memcpy(FontTable, savedFonts_, sizeof savedFonts_);
    // Clearing the static hooks and the chooser sink keeps a lambda that holds one test's locals
    // from being called in a later test.
    TMsgForm::NewsTextHost = nullptr;
    TMsgForm::RequestNewsPoll = nullptr;
    SetFileChooserSink({});
  }

  // The process-wide index holds exactly these entries.
  static void ResetIndex(const std::vector<NewsIndexEntry> &entries) {
    TNewsIndex &index = TheNewsIndex();
    // The completing flag is cleared so that a view built afterwards lists the entries rather than
    // the waiting line.
    index.SetCompleting(false);
    // Replace the entries: load an encoded file of them.
    const std::string bytes = EncodeNewsEntries(entries.data(), entries.size());
    WriteHostFile(std::filesystem::path("news-reset.ntl"), bytes);
    if (!index.Load("news-reset.ntl")) ADD_FAILURE() << "index not reset";
  }

  TMsgForm *MakeView(int webMode = 1) {
    PaneViewArgs args;
    args.page = page_.get();
    args.webMode = webMode;
    auto *view = new TMsgForm(args);
    // The view covers the whole 800x600 page and is shown, then given AfterShow, before any test
    // reads its list or tabs.
    view->SetBounds(0, 0, 800, 600);
    view->Show();
    view->AfterShow();
    return view;
  }

  static std::vector<std::string> ListTexts(TMsgForm *view) {
    std::vector<std::string> texts;
    for (int i = 0; i < view->NewsList->Items->Count; ++i) texts.push_back(view->NewsList->Items->Strings[i]);
    return texts;
  }
  static std::vector<int32_t> ListValues(TMsgForm *view) {
    std::vector<int32_t> values;
    // LineValue gives the entry id for a headline and kNewsLineSeparator or kNewsLineMore for the
    // other lines.
    for (int i = 0; i < view->NewsList->Items->Count; ++i) values.push_back(view->LineValue(i));
    return values;
  }

  ProgramTree tree_;
  std::string baseSettings_;
  std::vector<NewsIndexEntry> savedIndex_;
  std::unique_ptr<viewtest::RecordingMainFrame> host_;
  std::unique_ptr<viewtest::TestPage> page_;
  // The saved copies are sized by kColorCount and kFontCount, and the memcpy calls copy exactly
  // those sizes.
  int32_t savedColours_[kColorCount];
  FontRecord savedFonts_[kFontCount];
};

TEST_F(NewsViewTest, ListFaceTabsAndTheMoreLine) {
  ResetIndex({Entry(10, 3, 5, 6, 900, "期货一"), Entry(11, 5, 5, 6, 901, "沪铜涨"), Entry(12, 5, 5, 7, 902, "铝跌")});
  TMsgForm *view = MakeView();
  EXPECT_FALSE(view->WebFace());
  // Tab 0 comes first, then the selected types 3 and 5 that NEWSTYPE.INI names.
  EXPECT_EQ(view->TypeTabIds(), (std::vector<uint8_t>{0, 3, 5}));
  ASSERT_EQ(view->SearchPageTab->Titles->Count, 3);
  EXPECT_EQ(std::string(view->SearchPageTab->Titles->Strings[1]), "期货");
  // Logged out: no rights filter, every type listed, newest first.
  ASSERT_EQ(NormalClient, nullptr);
  // Entries run newest first; a separator comes before the day-6 entries and the more line closes
  // the list.
  EXPECT_EQ(ListValues(view), (std::vector<int32_t>{12, kNewsLineSeparator, 11, 10, kNewsLineMore}));
  EXPECT_EQ(ListTexts(view).back(), kNewsMoreLine);
  // Type 5 with its branches: " 全部 ", " 铜类 ", " 铝类 ".
  view->SearchPageTabChange(view->SearchPageTab, 2);
  ASSERT_EQ(view->BranchPageTab->Titles->Count, 3);
  EXPECT_EQ(std::string(view->BranchPageTab->Titles->Strings[1]), " 铜类 ");
  EXPECT_EQ(ListValues(view), (std::vector<int32_t>{12, kNewsLineSeparator, 11, kNewsLineMore}));
  view->BranchPageTabTitleChange(view->BranchPageTab, 1);
  // Branch tab 1 keeps entry 11, whose title holds one of that branch's keywords; entry 12 matches
  // only the second branch.
  EXPECT_EQ(ListValues(view), (std::vector<int32_t>{11, kNewsLineMore}));
  EXPECT_EQ(view->CategoryFilter(), 5);
}

TEST_F(NewsViewTest, CompletingIndexShowsOnlyTheWaitingLine) {
  ResetIndex({Entry(10, 3, 5, 6, 900, "期货一")});
  TheNewsIndex().SetCompleting(true);
  TMsgForm *view = MakeView();
  // While the index is completing, the list holds the waiting line alone.
  EXPECT_EQ(ListTexts(view), (std::vector<std::string>{kNewsWaitingLine}));
  // The waiting line and an open request do nothing meanwhile.
  int polls = 0;
  TMsgForm::RequestNewsPoll = [&] { ++polls; };
  view->NewsList->ItemIndex = 0;
  view->NewsListDblClick(view->NewsList);
  // The open request carries the type in wParam and the entry id in lParam.
  SendMessageA(view->Handle, kMsgOpenNewsEntry, 3, 10);
  EXPECT_EQ(polls, 0);
  EXPECT_FALSE(view->TextShown());
  TheNewsIndex().SetCompleting(false);
  view->FillNewsList();
  view->NewsList->ItemIndex = view->NewsList->Items->Count - 1;
  // Once the list is refilled, its last line is the more line, and a double click on it calls
  // RequestNewsPoll straight away.
  view->NewsListDblClick(view->NewsList);  // the more-news line polls at once
  EXPECT_EQ(polls, 1);
}

TEST_F(NewsViewTest, SearchKeepsMatchesAndTheHistory) {
  ResetIndex({Entry(10, 3, 5, 6, 900, "期货一"), Entry(11, 5, 5, 6, 901, "沪铜涨"), Entry(12, 5, 5, 7, 902, "铜价")});
  TMsgForm *view = MakeView();
  view->ComboBox1->Text = "铜";
  view->XPButton1Click(view->XPButton1);
  // Only the entries whose titles hold the search text remain, entries 12 and 11, still newest
  // first with their separator.
  EXPECT_EQ(ListValues(view), (std::vector<int32_t>{12, kNewsLineSeparator, 11}));
  EXPECT_EQ(view->SearchHistory()[0], "铜");
  // The history is kept: a new view reads it back.
  TMsgForm *second = MakeView();
  // A second view reads back the history the first one stored, so the search outlives the view
  // that made it.
  EXPECT_EQ(second->SearchHistory()[0], "铜");
  ASSERT_GE(second->ComboBox1->Items->Count, 1);
  // An empty search does nothing.
  const std::vector<int32_t> before = ListValues(view);
  view->ComboBox1->Text = "";
  view->XPButton1Click(view->XPButton1);
  EXPECT_EQ(ListValues(view), before);
}

TEST_F(NewsViewTest, ZoomHeights) {
  TMsgForm *view = MakeView();
  TCanvas *canvas = view->NewsList->Canvas;
  canvas->Font->Assign(view->NewsList->Font);
  // At the start the item height is the text height times 1.8, cut to an int.
  EXPECT_EQ(view->NewsList->ItemHeight, static_cast<int>(canvas->TextHeight("啊") * 1.8));
  const int size = view->NewsList->Font->Size;
  // Event 15 with parameter 1 zooms in: the font grows by one point and the item height becomes
  // the text height plus 12.
  view->NotifyEvent(15, STKPTR{}, 1, 0);
  EXPECT_EQ(view->NewsList->Font->Size, size + 1);
  canvas->Font->Assign(view->NewsList->Font);
  EXPECT_EQ(view->NewsList->ItemHeight, canvas->TextHeight("证") + 12);
  // At the top step a further zoom-in changes nothing.
  view->TextZoom = 10;
  const int top = view->NewsList->Font->Size;
  view->NotifyEvent(15, STKPTR{}, 1, 0);
  EXPECT_EQ(view->NewsList->Font->Size, top);
  // ApplyColors brings back the height rule of a fresh view, text height times 1.8.
  view->ApplyColors();
  canvas->Font->Assign(view->NewsList->Font);
  EXPECT_EQ(view->NewsList->ItemHeight, static_cast<int>(canvas->TextHeight("啊") * 1.8));
}

TEST_F(NewsViewTest, OpenRequestSelectsTheTabAndShowsTheText) {
  ResetIndex({Entry(10, 3, 5, 6, 900, "期货一"), Entry(11, 5, 5, 6, 901, "沪铜涨")});
  // The text file is named by the entry id padded to eight digits and is stored as UTF-8.
  tree_.Write("Zenk/data/info/00000011.txt", GbkToUtf8("沪铜今日上涨。\r\n详见 www.example.com/cu\r\n"));
  TMsgForm *view = MakeView();
  // Opening entry 11 of type 5 selects that type's tab and shows the text in place of the list.
  SendMessageA(view->Handle, kMsgOpenNewsEntry, 5, 11);
  EXPECT_EQ(view->CategoryFilter(), 5);
  EXPECT_TRUE(view->TextShown());
  EXPECT_FALSE(view->NewsList->Visible);
  ASSERT_GE(view->RichEdit1->Lines->Count, 2);
  EXPECT_EQ(std::string(view->RichEdit1->Lines->Strings[0]), "沪铜今日上涨。");
  // Esc in the text goes back to the list; the list's Esc goes back a view.
  WORD key = VK_ESCAPE;
  // Esc in the text hides it and shows the list again.
  view->RichEdit1KeyDown(view->RichEdit1, key, TShiftState{});
  EXPECT_FALSE(view->TextShown());
  EXPECT_TRUE(view->NewsList->Visible);
  // An entry the list does not hold opens nothing.
  SendMessageA(view->Handle, kMsgOpenNewsEntry, 3, 99);
  EXPECT_FALSE(view->TextShown());
}

TEST_F(NewsViewTest, SaveAsWritesWholeLinesAndReportsFailure) {
  ResetIndex({Entry(11, 5, 5, 6, 901, "沪铜涨")});
  const std::string longLine(600, 'x');
  // A 600-character first line checks that long lines are written out whole and not cut.
  tree_.Write("Zenk/data/info/00000011.txt", longLine + GbkToUtf8("\r\n第二行\r\n"));
  TMsgForm *view = MakeView();
  SendMessageA(view->Handle, kMsgOpenNewsEntry, 5, 11);
  ASSERT_TRUE(view->TextShown());
  std::string chosen = "..\\saved";
  SetFileChooserSink([&](TFileChooserRequest &, AnsiString &file) {
    file = chosen;
    return true;
  });
  // The chosen name has no extension, so ".txt" is added, and the relative path puts the file in
  // Zenk; every line ends with CRLF.
  view->N4Click(view->N4);
  ASSERT_TRUE(tree_.Exists("Zenk/saved.txt"));
  EXPECT_EQ(tree_.Read("Zenk/saved.txt"), longLine + "\r\n" + std::string("第二行") + "\r\n");
  // A name with its own extension stays; a file that cannot be written
  // says so (a folder stands where the file would go).
  std::filesystem::create_directories(tree_.Path("Zenk/blocked.log"));
  std::vector<std::string> boxes;
  MessageBoxSink previous = SetMessageBoxSink([&](HWND, const char *text, const char *, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  chosen = "..\\blocked.log";
  view->N4Click(view->N4);
  // The previous sink is put back before the checks, so a failed check cannot leave this lambda
  // installed.
  SetMessageBoxSink(previous);
  EXPECT_TRUE(std::filesystem::is_directory(tree_.Path("Zenk/blocked.log")));
  EXPECT_EQ(boxes, (std::vector<std::string>{"文件保存失败。  "}));
}

// The text goes over pages as long as it runs; the list fits one page.
TEST_F(NewsViewTest, PrintsTheTextOnPagesAndTheListOnOne) {
  std::vector<NewsIndexEntry> many;
  // 300 entries make a list taller than one page.
  for (uint32_t id = 1; id <= 300; ++id) many.push_back(Entry(id, 3, 5, 6, 900, "期货快讯"));
  ResetIndex(many);
  std::string text;
  // 200 text lines make the entry run over more than one page.
  for (int i = 0; i < 200; ++i) text += "第" + std::to_string(i) + "行\r\n";
  tree_.Write("Zenk/data/info/00000300.txt", GbkToUtf8(text));
  TMsgForm *view = MakeView();
  std::string file = "..\\list.png";
  const TPrintDialogSink previous = SetPrintDialogSink([&](TPrintChoice &choice) {
    choice.FileName = file;
    return true;
  });
  view->PrintView();
  EXPECT_TRUE(tree_.Exists("Zenk/list.png"));
  // The list prints to a single file, so no second page file appears.
  EXPECT_FALSE(tree_.Exists("Zenk/list-2.png"));
  SendMessageA(view->Handle, kMsgOpenNewsEntry, 3, 300);
  ASSERT_TRUE(view->TextShown());
  file = "..\\text.png";
  view->PrintView();
  SetPrintDialogSink(previous);
  EXPECT_TRUE(tree_.Exists("Zenk/text.png"));
  // Each page of the text after the first gets its own file, named with a "-2" style suffix.
  EXPECT_TRUE(tree_.Exists("Zenk/text-2.png"));
}

TEST_F(NewsViewTest, WebFaceShowsTheAddressAndRegistersTheHook) {
  tree_.Write("Zenk/cfg/Setting.ini",
              baseSettings_ + "\r\n[News]\r\nWebNews=1\r\nURL=http://127.0.0.1:13794/webnews.html\r\n");
  bool savedCalled = false;
  // A handler already in place, which the news views must chain to rather than lose.
  Application->OnMessage = [&](MSG &, bool &) { savedCalled = true; };
  TMsgForm *web = MakeView();
  EXPECT_TRUE(web->WebFace());
  EXPECT_EQ(std::string(web->WebNewsBrowser->LocationURL()), "http://127.0.0.1:13794/webnews.html");
  TMsgForm *second = MakeView();
  // A right click in the first view's browser is swallowed; Esc goes back.
  MSG msg{};
  msg.hwnd = web->WebNewsBrowser->Handle;
  msg.message = WM_RBUTTONDOWN;
  bool handled = false;
  // A right click aimed at the web browser's window is marked handled and never reaches the
  // earlier handler.
  Application->OnMessage(msg, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(savedCalled);
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_ESCAPE;
  handled = false;
  Application->OnMessage(msg, handled);
  // Esc sent to the browser is handled too.
  EXPECT_TRUE(handled);
  // Other windows' messages reach the handler that was there before.
  msg.hwnd = page_->Handle;
  handled = false;
  Application->OnMessage(msg, handled);
  // A message for any other window is passed on to the handler that was there before.
  EXPECT_TRUE(savedCalled);
  // Closing one view keeps the hook for the other; the last one gives the
  // old handler back.
  delete web;
  savedCalled = false;
  msg.hwnd = second->WebNewsBrowser->Handle;
  msg.message = WM_RBUTTONDOWN;
  handled = false;
  Application->OnMessage(msg, handled);
  EXPECT_TRUE(handled);
  // With one view gone, its hook still serves the other view's browser.
  EXPECT_FALSE(savedCalled);
  delete second;
  handled = false;
  Application->OnMessage(msg, handled);
  // Deleting the last view gives the earlier handler back, so the same message now reaches it.
  EXPECT_TRUE(savedCalled);
  // Cleared so that later tests never call a lambda that holds this test's locals.
  Application->OnMessage = nullptr;
}

TEST_F(NewsViewTest, FeedWithOverlapsReorderingAndDamageReachesTheList) {
  ResetIndex({Entry(10, 3, 5, 6, 900, "旧一"), Entry(11, 3, 5, 6, 901, "旧二")});
  // Type 0, month 13 and time 24:60 each make an entry damaged.
  NewsIndexEntry badType = Entry(14, 0, 5, 6, 903, "坏类型");
  NewsIndexEntry badMonth = Entry(15, 3, 13, 6, 903, "坏月份");
  NewsIndexEntry badTime = Entry(16, 3, 5, 6, 2460, "坏时间");
  NewsIndexEntry longTitle = Entry(17, 3, 5, 7, 1000, "");
  // A title filled to its end with no NUL checks that the title is cut rather than read past its
  // end.
  std::memset(longTitle.title, 'T', sizeof longTitle.title);  // no NUL
  // Overlapping (10, 11 again), out of order (13 before 12), damaged.
  const std::vector<NewsIndexEntry> feed = {Entry(10, 3, 5, 6, 900, "旧一"), Entry(11, 3, 5, 6, 901, "旧二"),
                                            Entry(13, 3, 5, 7, 930, "新二"), Entry(12, 3, 5, 7, 920, "新一"),
                                            badType, badMonth, badTime, longTitle};
  const std::vector<NewsIndexEntry> announced =
      TheNewsIndex().MergeFeed(EncodeNewsEntries(feed.data(), feed.size()));
  std::vector<uint32_t> ids;
  for (const NewsIndexEntry &e : announced) ids.push_back(e.id);
  TMsgForm *view = MakeView();
  const std::vector<int32_t> values = ListValues(view);
  // Every id once, newest first, nothing damaged.
  std::vector<int32_t> headlines;
  for (int32_t v : values) {
    // Only positive values are kept as headline ids, so the separator and more lines are left out.
    if (v > 0) headlines.push_back(v);
  }
  for (int32_t v : headlines) EXPECT_TRUE(v >= 10 && v <= 17 && v != 14 && v != 15 && v != 16) << v;
  EXPECT_EQ(std::count(headlines.begin(), headlines.end(), 10), 1);
  EXPECT_EQ(std::count(headlines.begin(), headlines.end(), 11), 1);
  EXPECT_TRUE(std::is_sorted(headlines.rbegin(), headlines.rend()));
  // A headline's prefix, as in "   3/05  9:30 ", is 14 bytes, so each line may hold at most 79
  // bytes of title.
  for (const std::string &text : ListTexts(view)) EXPECT_LE(text.size(), 14u + 79u);
  EXPECT_FALSE(ids.empty());
}

class NewsTextFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    // Winsock is started for each test and cleaned up after it, since LoadNewsText fetches over
    // the network.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { WSACleanup(); }

  ProgramTree tree_;
  InfoWebPeer web_{tree_};
};

TEST_F(NewsTextFetchTest, FetchedOnceIntoTheNewsFolder) {
  START_INFO_WEB(web_);
  tree_.Write("www/news/00000042.txt", GbkToUtf8("铜价新高\r\n"));
  const std::string host = "127.0.0.1:" + std::to_string(web_.Port());
  std::string text;
  // The first load fetches id 42 from the peer and saves it under the news folder with the
  // eight-digit name.
  ASSERT_TRUE(LoadNewsText(42, host, &text));
  EXPECT_EQ(text, "铜价新高\r\n");
  EXPECT_TRUE(tree_.Exists("Zenk/data/info/00000042.txt"));
  ASSERT_TRUE(LoadNewsText(42, host, &text));
  // The second load is served from the saved file, so the peer records only one request.
  EXPECT_EQ(web_.RequestsAfter(1).size(), 1u);
  // Missing on the server and locally: nothing, and no file is left.
  EXPECT_FALSE(LoadNewsText(43, host, &text));
  EXPECT_FALSE(tree_.Exists("Zenk/data/info/00000043.txt"));
  // Not UTF-8: no text.
  tree_.Write("Zenk/data/info/00000044.txt", std::string("\xff\xfe bad"));
  // A local file that is not valid UTF-8 gives no text, and with an empty host there is no server
  // to fall back on.
  EXPECT_FALSE(LoadNewsText(44, "", &text));
}

}  // namespace
