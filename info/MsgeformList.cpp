// TMsgForm's list face: the type and branch tabs, the headline list, the
// search with its history, the type chooser and the opening of a line.
#include <algorithm>
#include <cstdint>

#include "core/config/Configure.h"
#include "info/Msgeform.h"
#include "info/NewsText.h"
#include "info/SelNewsTypes.h"
#include "net/info/NormalClnt.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "views/helpers/ViewFlags.h"

namespace msgeform_list {

// The settings file, by its number, that holds the search history under the "MRU" section.
constexpr uint8_t kSettingIni = 4;
// Searches read back from the settings are cut to this many characters.
constexpr size_t kHistoryChars = 63;
// The most branch tabs, counting the all-branches tab 0, so at most 129 branches get a tab.
constexpr size_t kBranchTabs = 130;

bool InfoTypeRight(int type) { return TNormalClnt::HasInfoTypeRight(type); }

// The rights filter holds while an information client exists.
NewsLineFilter ListFilter() {
  NewsLineFilter filter;
  // Without an information client, the filter's typeRight stays at its default.
  if (NormalClient != nullptr) filter.typeRight = InfoTypeRight;
  return filter;
}

// Null when no selected type has that id; FillBranchTabs then shows only the all-branches tab.
const cls_msg_search *SelectedType(int id) {
  for (const cls_msg_search &type : SelectedNewsTypes()) {
    if (type.id == id) return &type;
  }
  return nullptr;
}

// The line's int32 value rides in the item's object pointer; LineValue casts it back. So each line
// carries an entry id or a kNewsLine* marker.
TObject *LineObject(int32_t value) { return reinterpret_cast<TObject *>(static_cast<intptr_t>(value)); }

}  // namespace msgeform_list

void TMsgForm::BuildTypeTabs() {
  SearchPageTab->ClearTitle();
  typeTabIds_.clear();
  // typeTabIds_[i] is the type id of the i-th title added, so tab indexes and ids stay in step.
  for (const NewsTypeTab &tab : BuildNewsTypeTabs(ReadNewsTypeFilter())) {
    typeTabIds_.push_back(tab.id);
    SearchPageTab->AddTitle(tab.title.c_str());
  }
}

void TMsgForm::ShowList() {
  RichEdit1->Visible = false;
  NewsList->Visible = true;
}

void TMsgForm::SearchPageTabChange(TObject *, int TabIndex) {
  Activate();
  NewsList->Items->Clear();
  ShowList();
  if (NewsList->CanFocus()) NewsList->SetFocus();
  // An index outside the table, such as -1, lists type 0 (all).
  const bool known = TabIndex >= 0 && static_cast<size_t>(TabIndex) < typeTabIds_.size();
  currentType_ = known ? typeTabIds_[static_cast<size_t>(TabIndex)] : 0;
  ListType = static_cast<uint8_t>(currentType_);
  ListBranch.reset();
  FillBranchTabs(msgeform_list::SelectedType(currentType_));
  // Choosing tab 0 leaves ListBranch empty and refills the list with every branch of the new type.
  BranchPageTabTitleChange(BranchPageTab, 0);
}

void TMsgForm::FillBranchTabs(const cls_msg_search *type) {
  // Tab 0 holds an empty branch; an empty title in the type's branches ends the list.
  branchTabs_.assign(1, NewsBranch{});
  TStringList titles;
  titles.Add(" 全部 ");
  if (type != nullptr) {
    for (const NewsBranch &branch : type->branches) {
      if (branch.title[0] == '\0' || branchTabs_.size() >= msgeform_list::kBranchTabs) break;
      branchTabs_.push_back(branch);
      titles.Add(std::string(branch.title, strnlen(branch.title, sizeof branch.title)));
    }
  }
  BranchPageTab->SetTitles(&titles);
}

void TMsgForm::BranchPageTabTitleChange(TObject *, int TabIndex) {
  // Tab 0 and out-of-range indexes leave ListBranch empty, so the filter gets no branch.
  const bool known = TabIndex > 0 && static_cast<size_t>(TabIndex) < branchTabs_.size();
  ListBranch.reset();
  if (known) ListBranch = branchTabs_[static_cast<size_t>(TabIndex)];
  FillNewsList();
}

void TMsgForm::AddLine(const std::string &text, int32_t value) {
  NewsList->Items->AddObject(text, msgeform_list::LineObject(value));
}

void TMsgForm::PutLines(const std::vector<NewsListLine> &lines) {
  // Update bracketing keeps the list box from redrawing for each added line.
  NewsList->Items->BeginUpdate();
  for (const NewsListLine &line : lines) AddLine(line.text, line.value);
  NewsList->Items->EndUpdate();
}

void TMsgForm::FillNewsList() {
  Activate();
  NewsList->Items->Clear();
  ShowList();
  const TNewsIndex &index = TheNewsIndex();
  // While the index is completing, the list is just the waiting line. It carries the more-news
  // value, but OpenListLine fetches nothing while completing.
  if (index.Completing()) {
    AddLine(kNewsWaitingLine, kNewsLineMore);
  } else {
    // GetLatest writes at most entries_.size() entries into entries_ and returns how many, n,
    // which the headline builder reads.
    const int n = index.GetLatest(ListType, entries_.data(), static_cast<int>(entries_.size()));
    NewsLineFilter filter = msgeform_list::ListFilter();
    filter.branch = ListBranch ? &*ListBranch : nullptr;
    std::vector<NewsListLine> lines;
    AppendNewsHeadlines(entries_.data(), n, filter, &lines);
    // The list always ends with the more-news line; search results have none.
    lines.push_back({kNewsMoreLine, kNewsLineMore});
    PutLines(lines);
  }
  if (NewsList->CanFocus()) NewsList->SetFocus();
}

void TMsgForm::XPButton1Click(TObject *) {
  Activate();
  ShowList();
  const std::string text = ComboBox1->Text;
  // An empty search only shows the list; history and results stay as they were.
  if (text.empty()) return;
  PushNewsSearch(history_, text);
  SaveSearchHistory();
  ComboBox1->Items->Clear();
  // The combo box is rebuilt from the history's non-empty entries, and its first item is selected.
  for (const std::string &entry : history_) {
    if (!entry.empty()) ComboBox1->Items->Add(entry);
  }
  ComboBox1->ItemIndex = 0;
  // A search drops the branch filter and matches the text within ListType only.
  ListBranch.reset();
  SearchNews(text);
}

void TMsgForm::SearchNews(const std::string &text) {
  NewsList->Items->Clear();
  const TNewsIndex &index = TheNewsIndex();
  if (index.Completing()) {
    AddLine(kNewsWaitingLine, kNewsLineMore);
  } else {
    const int n = index.GetLatest(ListType, entries_.data(), static_cast<int>(entries_.size()));
    NewsLineFilter filter = msgeform_list::ListFilter();
    filter.search = text;
    std::vector<NewsListLine> lines;
    AppendNewsHeadlines(entries_.data(), n, filter, &lines);
    PutLines(lines);
  }
  if (NewsList->CanFocus()) NewsList->SetFocus();
  // Clears the pause that the hook sets when the browser area is clicked.
  KeyRouterPaused = false;
}

void TMsgForm::LoadSearchHistory() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  ComboBox1->Items->Clear();
  // Keys are NewsSearch1 to NewsSearchN for history slots 0 to N-1, for example NewsSearch5 for
  // slot 4 with five slots.
  for (size_t n = 1; n <= history_.size(); ++n) {
    const std::string key = "NewsSearch" + std::to_string(n);
    std::string entry = cfg->GetString(msgeform_list::kSettingIni, "MRU", key.c_str(), "");
    if (entry.size() > msgeform_list::kHistoryChars) entry.resize(msgeform_list::kHistoryChars);
    history_[n - 1] = entry;
    if (!entry.empty()) ComboBox1->Items->Add(entry);
  }
  // An item is selected only when some entry is non-empty.
  if (ComboBox1->Items->Count > 0) ComboBox1->ItemIndex = 0;
}

void TMsgForm::SaveSearchHistory() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  for (size_t n = 1; n <= history_.size(); ++n) {
    const std::string key = "NewsSearch" + std::to_string(n);
    // Empty slots are written too, so a cleared slot overwrites its old value.
    cfg->SetString(msgeform_list::kSettingIni, "MRU", key.c_str(), history_[n - 1].c_str());
  }
}

int32_t TMsgForm::LineValue(int index) const {
  // The index is not checked; callers keep it within the list.
  TObject *object = NewsList->Items->Objects[index];
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(object));
}

void TMsgForm::InsertNewsLine(const char *line, int32_t id) {
  if (web_) return;
  // The web face has no list, so the line is dropped there.
  NewsList->Items->InsertObject(0, line, msgeform_list::LineObject(id));
}

void TMsgForm::OpenNewsEntry(int32_t type, int32_t id) {
  if (web_ || TheNewsIndex().Completing()) return;
  currentType_ = type;
  int tab = 0;
  // Tab 0 is the fallback: a type without a tab of its own opens under tab 0.
  for (size_t i = 1; i < typeTabIds_.size(); ++i) {
    if (typeTabIds_[i] == type) {
      tab = static_cast<int>(i);
      break;
    }
  }
  SearchPageTabChange(SearchPageTab, tab);
  SearchPageTab->SetActiveTabItem(tab);
  // If the refilled list holds no line with that id, the list stays shown with nothing opened.
  for (int i = 0; i < NewsList->Items->Count; ++i) {
    if (LineValue(i) == id) {
      NewsList->ItemIndex = i;
      OpenListLine(i);
      return;
    }
  }
}

// An entry's line shows its text; the more-news line fetches the index at
// once; the waiting line and the separators do nothing.
void TMsgForm::OpenListLine(int index) {
  // No selection (-1) or a stale index does nothing.
  if (index < 0 || index >= NewsList->Items->Count) return;
  const int32_t value = LineValue(index);
  if (value == kNewsLineMore) {
    if (!TheNewsIndex().Completing() && RequestNewsPoll) RequestNewsPoll();
    return;
  }
  if (value == kNewsLineSeparator || TheNewsIndex().Completing()) return;
  ShowEntryText(static_cast<uint32_t>(value));
}

bool TMsgForm::ShowEntryText(uint32_t id) {
  std::string text;
  const bool found = LoadNewsText(id, NewsTextHost ? NewsTextHost() : std::string(), &text);
  // The text pane replaces the list whether or not the text was found; only the return value
  // tells.
  RichEdit1->Lines->Text = text;
  RichEdit1->SelStart = 0;
  NewsList->Visible = false;
  RichEdit1->Visible = true;
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
  return found;
}

void TMsgForm::NewsListKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_RETURN) {
    // Zeroing Key keeps the list box from handling the key itself.
    Key = 0;
    NewsListDblClick(NewsList);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    B1Click(NewsList);
  }
}

void TMsgForm::NewsListMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TMsgForm::NewsListDblClick(TObject *) { OpenListLine(NewsList->ItemIndex); }

void TMsgForm::B1Click(TObject *) {
  // Going back is posted to the page window with this view as lParam, and only when the view sits
  // on a page.
  if (Page != nullptr) PostMessageA(PageWindow(), kMsgPaneBack, 0, reinterpret_cast<LPARAM>(this));
}

void TMsgForm::N8Click(TObject *) {
  if (RichEdit1->Visible) ShowList();
  if (NewsList->CanFocus()) NewsList->SetFocus();
}

void TMsgForm::NSelTypesClick(TObject *) {
  // Both flags stay set while the chooser is modal and are cleared before the dialog is deleted.
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  auto *dialog = new TSelNewsTypes(this);
  if (dialog->ShowModal() == mrOk && dialog->Changed()) {
    WriteNewsTypeFilter(dialog->Choice().Filter());
    // Only on OK with a change: the filter is written, then the type tabs are rebuilt from it,
    // then the selected types are reloaded.
    BuildTypeTabs();
    LoadSelectedNewsTypes();
  }
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  delete dialog;
}
