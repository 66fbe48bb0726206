// The main window's side of the news: the news index read at start and
// saved at the end, the news feed started after the login and merged on
// the GUI thread (each new entry announced as a news item, 2548), the news
// views reached through the window's seams (the news command's 后退, the
// news line's title look-up, the news items' panes), and the news views'
// lines of the test snapshot:
//   news     <face web|list> <address> <type tabs joined by ','> <current
//            type> <text shown 0|1> <list lines> <selected line>
//   newstab  <index> <title> <left> <top> <right> <bottom>   (screen)
//   newsctl  <ComboBox1|XPButton1|NewsList> <left> <top> <right> <bottom>
//            (screen) <shown 0|1> <focused 0|1> <text (the search box's)>
//   newsline <index> <value> <text>         the first 40 lines of the list
//   newstext <first lines of the text pane, joined by '\n'>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "info/Msgeform.h"
#include "info/NewsFeed.h"
#include "info/NewsIndex.h"
#include "platform/user/Message.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_news {

constexpr size_t kDumpLines = 40;
constexpr int kDumpTextLines = 20;

// The record of 2548 for one entry: category x 2, time, id, title.
std::vector<char> NewsItemRecord(const NewsIndexEntry &entry) {
  const size_t title = strnlen(entry.title, sizeof entry.title);
  std::vector<char> record(12 + title + 1, '\0');
  const int32_t category2 = static_cast<int32_t>(entry.typeMark);
  const int32_t id = static_cast<int32_t>(entry.id);
  std::memcpy(record.data(), &category2, 4);
  std::memcpy(record.data() + 4, &entry.time, 4);
  std::memcpy(record.data() + 8, &id, 4);
  std::memcpy(record.data() + 12, entry.title, title);
  return record;
}

std::string Join(const std::vector<std::string> &parts, const char *separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : separator) + parts[i];
  return out;
}

void AppendViewLines(std::string &out, TMsgForm &view) {
  std::vector<std::string> tabs;
  TStrings *titles = view.SearchPageTab->Titles;
  for (int i = 0; i < titles->Count; ++i) tabs.push_back(std::string(titles->Strings[i]));
  TStrings *items = view.NewsList->Items;
  AppendStateLine(out, {"news", view.WebFace() ? "web" : "list", std::string(view.WebNewsBrowser->LocationURL()),
                        Join(tabs, ","), std::to_string(view.CategoryFilter()), view.TextShown() ? "1" : "0",
                        std::to_string(items->Count), std::to_string(view.NewsList->ItemIndex)});
  for (int i = 0; i < titles->Count && view.SearchPageTab->HandleAllocated(); ++i) {
    RECT r = view.TypeTabRect(i);
    if (r.right <= r.left) continue;
    const POINT a = view.SearchPageTab->ClientToScreen(POINT{r.left, r.top});
    const POINT b = view.SearchPageTab->ClientToScreen(POINT{r.right, r.bottom});
    AppendStateLine(out, {"newstab", std::to_string(i), tabs[static_cast<size_t>(i)], std::to_string(a.x),
                          std::to_string(a.y), std::to_string(b.x), std::to_string(b.y)});
  }
  for (TWinControl *control : {static_cast<TWinControl *>(view.ComboBox1), static_cast<TWinControl *>(view.XPButton1),
                               static_cast<TWinControl *>(view.NewsList)}) {
    const POINT a = control->ClientToScreen(POINT{0, 0});
    AppendStateLine(out, {"newsctl", std::string(control->Name), std::to_string(a.x), std::to_string(a.y),
                          std::to_string(a.x + control->Width), std::to_string(a.y + control->Height),
                          control->Showing() ? "1" : "0",
                          control->Focused() ? "1" : "0",
                          control == view.ComboBox1 ? std::string(view.ComboBox1->Text) : std::string()});
  }
  for (int i = 0; i < items->Count && static_cast<size_t>(i) < kDumpLines; ++i) {
    const int32_t value = view.LineValue(i);
    AppendStateLine(out, {"newsline", std::to_string(i), std::to_string(value), std::string(items->Strings[i])});
  }
  if (!view.TextShown()) return;
  std::vector<std::string> text;
  TStrings *lines = view.RichEdit1->Lines;
  for (int i = 0; i < lines->Count && i < kDumpTextLines; ++i) text.push_back(std::string(lines->Strings[i]));
  AppendStateLine(out, {"newstext", Join(text, "\n")});
}

}  // namespace mainform_news

class TMFrame::NewsWiring : public StateDumpSource {
 public:
  NewsFeedPoller poller;
  bool started = false;

  void AppendStateLines(std::string &out) override {
    for (TMsgForm *view : TMsgForm::Views()) mainform_news::AppendViewLines(out, *view);
  }
};

void TMFrame::ConnectNews() {
  news_ = new NewsWiring;
  AddStateDumpSource(news_);
  TheNewsIndex().Load();
  TMsgForm::NewsTextHost = [] { return NewsServerHost(); };
  TMsgForm::RequestNewsPoll = [this] { StartNewsFeed(); };
}

void TMFrame::DisconnectNews() {
  if (news_ == nullptr) return;
  EndNewsFeed();
  TMsgForm::NewsTextHost = nullptr;
  TMsgForm::RequestNewsPoll = nullptr;
  RemoveStateDumpSource(news_);
  delete news_;
  news_ = nullptr;
}

// A fetch now and then one every [News] PollTime seconds; the first one on
// an empty index has the views wait for it.
void TMFrame::StartNewsFeed() {
  if (news_ == nullptr) return;
  if (!news_->started && TheNewsIndex().Count() == 0) TheNewsIndex().SetCompleting(true);
  news_->started = true;
  const HWND window = Handle;
  news_->poller.Start(NewsPollSeconds() * 1000, [window] { PostMessageA(window, kMsgNewsFeedFetched, 0, 0); });
}

// Merges what the feed fetched; each new entry goes out as a news item, and
// views that waited for the first fetch list again.
void TMFrame::TakeNewsFeed() {
  if (news_ == nullptr) return;
  const bool waited = TheNewsIndex().Completing();
  for (const std::string &path : news_->poller.Take()) {
    if (path.empty()) {
      TheNewsIndex().SetCompleting(false);
      continue;
    }
    for (const NewsIndexEntry &entry : TakeFetchedNewsIndex(TheNewsIndex(), path)) {
      std::vector<char> record = mainform_news::NewsItemRecord(entry);
      SendMessageA(Handle, kMsgNewsItem, 0, reinterpret_cast<LPARAM>(record.data()));
    }
  }
  if (!waited || TheNewsIndex().Completing()) return;
  for (TMsgForm *view : TMsgForm::Views()) {
    // Only a list that shows the waiting line alone.
    if (!view->WebFace() && view->NewsList->Items->Count == 1) view->FillNewsList();
  }
}

void TMFrame::EndNewsFeed() {
  if (news_ == nullptr) return;
  news_->poller.Stop();
  TheNewsIndex().SetCompleting(false);
  TheNewsIndex().Save();
}
