// The column-set editor: its form, the working copies and their commands.
#include "quotetable/Adjtt/Adjtt.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/ControlFrame.h"
#include "core/config/Configure.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Beep.h"
#include "platform/vcl/PlaceControl.h"
#include "quotetable/ColumnValue.h"

// Null until assigned from outside; EditedTable then yields null in mode 1, and the load and store
// loops skip the table.
ColumnSetTable *TAdjTitle::OptionColumnSets = nullptr;

namespace adjtt {

constexpr uint8_t kSettingFile = 0;
constexpr int kClientWidth = 676;
constexpr int kClientHeight = 480;
// New columns get width 8, and the width field accepts 1..20; text that is not a number becomes 9
// before clamping.
constexpr int kNewColumnWidth = 8;
constexpr int kWidthMin = 1;
constexpr int kWidthMax = 20;
constexpr int kWidthNotNumber = 9;
constexpr int kFixedMax = 5;
// Ids 0 to 89 have titles; this bounds both the available list and the title lookup.
constexpr int kTitledIds = 90;
constexpr char kDefaultName[] = "未命名";
// Default layout of 16 ids with matching widths, used when the settings have no key for a set; the
// option layout below has 11.
constexpr char kDefaultIds[] = "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2";
constexpr char kDefaultWidths[] = "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8";
constexpr int32_t kDefaultCount = 16;
constexpr char kOptionIds[] = "6,10,11,7,59,30,24,25,28,26,29";
constexpr char kOptionWidths[] = "8,8,8,8,8,6,6,6,6,7,8";
constexpr int32_t kOptionCount = 11;

// The designed names the tabs carry before the stored ones replace them.
constexpr const char *kDesignedNames[kColumnSetCount] = {
    "国内期货", "国内证券", "全球外汇",  "全球指数", "香港证券", "国外期货1", "自选板块", "国内现货",
    "债券利率", "股指期货", "沪深 300", "国外期货2", "国债期货", "国债现货", ""};

// Set 7 (spot markets) titles a few columns in its own words.
struct OwnTitle {
  int id;
  const char *title;
};
constexpr OwnTitle kSpotTitles[] = {{2, "前均"}, {6, "现价"}, {59, "订货量"}, {24, "现量"}, {27, "均价"}, {30, "订货差"}};
constexpr int kSpotSet = 7;

// Column ids ride in the list boxes' object slots, cast from integer to pointer and back; no
// object is ever pointed to.
TObject *IdObject(int id) { return reinterpret_cast<TObject *>(static_cast<intptr_t>(id)); }
int ObjectId(TObject *object) { return static_cast<int>(reinterpret_cast<intptr_t>(object)); }

// The text as an integer; fallback when it is not one.
int TextNumber(const AnsiString &text, int fallback) {
  // Accepts only text that is wholly a base-10 integer: "12" gives 12, while "12a" or "" give
  // fallback. Results are bounded to ±1000 before the caller clamps them again.
  const std::string s = text.c_str();
  if (s.empty()) return fallback;
  char *end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0') return fallback;
  return v > 1000 ? 1000 : (v < -1000 ? -1000 : static_cast<int>(v));
}

// Below lo returns lo and above hi returns hi, with lo tested first.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

TLabel *AddLabel(TAdjTitle *form, TWinControl *parent, int x, int y, int w, const char *caption) {
  // Labels are 14 pixels high and buttons 25.
  TLabel *label = PlaceControl<TLabel>(form, parent, x, y, w, 14);
  label->Caption = caption;
  return label;
}

TXPButton *AddButton(TAdjTitle *form, TWinControl *parent, int x, int y, int w, const char *caption) {
  TXPButton *button = PlaceControl<TXPButton>(form, parent, x, y, w, 25);
  button->Caption = caption;
  return button;
}

}  // namespace adjtt

using namespace adjtt;

// The ids a set may hold in option mode; the available list filters on this.
bool IsOptionColumnId(int id) {
  return (id >= 0 && id <= 12) || id == 20 || (id >= 24 && id <= 33) || id == 39 || id == 40 || id == 45 ||
         (id >= 59 && id <= 61) || (id >= 74 && id <= 87);
}

const char *EditorColumnTitle(int set, int id) {
  // Only set 7 overrides titles, found by a linear search of kSpotTitles; elsewhere, an id outside
  // 0..89 gets an empty title.
  if (set == kSpotSet) {
    for (const OwnTitle &own : kSpotTitles) {
      if (own.id == id) return own.title;
    }
  }
  return id >= 0 && id < kTitledIds ? ReportColumnTitle[id] : "";
}

TAdjTitle::TAdjTitle(TComponent *AOwner) : TForm(AOwner) {
  // The working copies are zeroed before any control exists.
  std::memset(Sets, 0, sizeof Sets);
  CreateComponents();
  ConnectEvents();
  DoCreate();
}

TAdjTitle::~TAdjTitle() { DoDestroy(); }

void TAdjTitle::CreateComponents() {
  Caption = "编辑栏目";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  XPTabControl1 = PlaceControl<TXPTabControl>(this, this, 8, 8, 660, 410);
  // The tabs start with the designed names; LoadEditorSets clears them and adds the stored names.
  for (int set = 0; set < kColumnSetCount; ++set) XPTabControl1->Tabs->Add(kDesignedNames[set]);
  TWinControl *tab = XPTabControl1;
  Label9 = AddLabel(this, tab, 16, 36, 70, "方案名称:");
  Edit4 = PlaceControl<TEdit>(this, tab, 90, 32, 120, 21);
  Edit4->MaxLength = 8;
  Label11 = AddLabel(this, tab, 16, 64, 100, "已选栏目:");
  ListBox1 = PlaceControl<TListBox>(this, tab, 16, 82, 200, 300);
  ListBox1->MultiSelect = true;
  ListBox1->ExtendedSelect = true;
  ListBox1->Style = lbOwnerDrawFixed;
  Label12 = AddLabel(this, tab, 330, 64, 100, "可选栏目:");
  ListBox2 = PlaceControl<TListBox>(this, tab, 330, 82, 200, 300);
  ListBox2->MultiSelect = true;
  ListBox2->ExtendedSelect = true;
  ListBox2->Style = lbOwnerDrawFixed;
  Button3 = AddButton(this, tab, 230, 120, 85, "添加 <-");
  Button4 = AddButton(this, tab, 230, 156, 85, "删除 ->");
  Button7 = AddButton(this, tab, 230, 220, 85, "上移");
  Button8 = AddButton(this, tab, 230, 256, 85, "下移");
  // Wider than the room right of the lists: on two lines above its field.
  Label3 = AddLabel(this, tab, 545, 82, 110, "所选栏宽度（数字位数）:");
  Label3->AutoSize = false;
  Label3->WordWrap = true;
  Label3->SetBounds(545, 82, 110, 30);
  Edit1 = PlaceControl<TEdit>(this, tab, 545, 120, 40, 21);
  Edit1->MaxLength = 2;
  UpDown1 = PlaceControl<TUpDown>(this, tab, 585, 120, 16, 21);
  UpDown1->Min = kWidthMin;
  UpDown1->Max = kWidthMax;
  // The associate is set before the text, and Edit1Change is not connected until ConnectEvents, so
  // no column width is touched here.
  UpDown1->Associate = Edit1;
  Edit1->Text = "1";
  Label8 = AddLabel(this, tab, 545, 170, 110, "固定栏目的数量:");
  Edit2 = PlaceControl<TEdit>(this, tab, 545, 190, 40, 21);
  UpDown2 = PlaceControl<TUpDown>(this, tab, 585, 190, 16, 21);
  UpDown2->Min = 0;
  UpDown2->Max = kFixedMax;
  UpDown2->Associate = Edit2;
  Edit2->Text = "0";

  XPButton5 = AddButton(this, this, 16, 430, 100, "恢复为初始值");
  Button5 = AddButton(this, this, 480, 430, 80, "确定");
  Button5->Default = true;
  Button5->ModalResult = mrOk;
  Button2 = AddButton(this, this, 580, 430, 80, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Label36 = AddLabel(this, this, 130, 436, 330, "注：修改栏目请同时修改对应栏目宽度。");
  Label36->ParentFont = false;
  Label36->Font()->Color = kDialogNoteRed;
}

void TAdjTitle::ConnectEvents() {
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  // Double-clicking an item in either list acts like the matching move button.
  ListBox2->OnDblClick = [this](TObject *s) { Button3Click(s); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  ListBox1->OnDblClick = [this](TObject *s) { Button4Click(s); };
  Button7->OnClick = [this](TObject *s) { Button7Click(s); };
  Button8->OnClick = [this](TObject *s) { Button8Click(s); };
  ListBox1->OnClick = [this](TObject *s) { ListBox1Click(s); };
  Edit1->OnChange = [this](TObject *s) { Edit1Change(s); };
  Edit2->OnChange = [this](TObject *s) { Edit2Change(s); };
  Edit4->OnChange = [this](TObject *s) { Edit4Change(s); };
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
}

// Mode 1 edits the option table; every other mode edits the report table.
ColumnSetTable *TAdjTitle::EditedTable() const { return Mode == 1 ? OptionColumnSets : ReportColumnSets; }

std::string TAdjTitle::SectionOf(int set) const {
  // Mode 1 uses one section for every set; the others use TableDef1, TableDef2 and so on, so set 0
  // reads TableDef1.
  return Mode == 1 ? std::string("OpCTableDef") : "TableDef" + std::to_string(set + 1);
}

void TAdjTitle::SetName(EditorColumnSet &set, const char *text) {
  // The buffer is cleared first, so a shorter name leaves no bytes of the previous one.
  std::memset(set.name, 0, sizeof set.name);
  GbkCopyToBuffer(text, set.name, sizeof set.name);
}

void TAdjTitle::ShowColumnSets(int tabIndex, int mode) {
  // Any mode other than 1 counts as 0; the name field is hidden in mode 1, where one section names
  // all sets.
  Mode = mode == 1 ? 1 : 0;
  Label9->Visible = Mode != 1;
  Edit4->Visible = Mode != 1;
  LoadEditorSets();
  // The requested tab is clamped into range, and the change handler is then called directly to
  // fill the fields and lists.
  XPTabControl1->TabIndex = Clamp(tabIndex, 0, SetCount() - 1);
  XPTabControl1Change(XPTabControl1);
}

void TAdjTitle::LoadEditorSets() {
  const ColumnSetTable *table = EditedTable();
  ConfigureMgr *config = ConfigureMgr::Instance();
  XPTabControl1->Tabs->Clear();
  for (int n = 0; n < SetCount(); ++n) {
    EditorColumnSet &set = Sets[n];
    // Each copy starts zeroed, with every id and width slot set to -1, so slots past count hold
    // -1.
    std::memset(&set, 0, sizeof set);
    for (int c = 0; c < kMaxSetColumns; ++c) set.ids[c] = set.widths[c] = -1;
    const std::string name = config->GetString(kSettingFile, SectionOf(n).c_str(), "Name", kDefaultName);
    SetName(set, name.c_str());
    if (table != nullptr) {
      // Counts are clamped to 0..kMaxSetColumns so the copy loops stay inside the arrays; with no
      // table, a set keeps count 0 and only its name.
      set.count = Clamp(table->count[n], 0, kMaxSetColumns);
      set.fixed = table->fixed[n];
      for (int c = 0; c < set.count; ++c) {
        set.ids[c] = table->ids[n][c];
        set.widths[c] = table->widths[n][c];
      }
    }
    XPTabControl1->Tabs->Add(set.name);
  }
}

void TAdjTitle::FillChosenList() {
  const EditorColumnSet &set = Current();
  ListBox1->Items->Clear();
  for (int c = 0; c < set.count; ++c) {
    ListBox1->Items->AddObject(EditorColumnTitle(CurrentSet, set.ids[c]), IdObject(set.ids[c]));
  }
}

void TAdjTitle::FillAvailableList() {
  const EditorColumnSet &set = Current();
  ListBox2->Items->Clear();
  for (int id = 0; id < kTitledIds; ++id) {
    // In option mode only ids passing IsOptionColumnId are offered, and an id the set already
    // holds is never offered.
    if (Mode == 1 && !IsOptionColumnId(id)) continue;
    bool held = false;
    for (int c = 0; c < set.count && !held; ++c) held = set.ids[c] == id;
    if (!held) ListBox2->Items->AddObject(EditorColumnTitle(CurrentSet, id), IdObject(id));
  }
}

void TAdjTitle::ShowWidthOf(int position) {
  const EditorColumnSet &set = Current();
  // Ignores a position with no column, such as -1 for no selected row; updating_ keeps Edit1Change
  // from writing the width back while the field is filled.
  if (position < 0 || position >= set.count) return;
  updating_ = true;
  Edit1->Text = std::to_string(set.widths[position]).c_str();
  UpDown1->Position = Clamp(set.widths[position], kWidthMin, kWidthMax);
  updating_ = false;
}

void TAdjTitle::XPTabControl1Change(TObject *) {
  CurrentSet = Clamp(XPTabControl1->TabIndex, 0, SetCount() - 1);
  const EditorColumnSet &set = Current();
  // updating_ masks the change handlers while the name and fixed-count fields are filled from the
  // chosen set.
  updating_ = true;
  Edit4->Text = set.name;
  Edit2->Text = std::to_string(set.fixed).c_str();
  UpDown2->Position = Clamp(set.fixed, 0, kFixedMax);
  updating_ = false;
  ShowWidthOf(0);
  FillChosenList();
  FillAvailableList();
  if (ListBox1->Count > 0) {
    ListBox1->ItemIndex = 0;
    ListBox1->Selected[0] = true;
  }
  if (ListBox2->Count > 0) {
    ListBox2->ItemIndex = 0;
    ListBox2->Selected[0] = true;
  }
}

void TAdjTitle::Button3Click(TObject *) {
  EditorColumnSet &set = Current();
  // i advances only past unselected rows, because Delete moves the next row into position i.
  // Adding stops with a beep once the set is full, leaving the remaining rows selected in the
  // available list.
  for (int i = 0; i < ListBox2->Count;) {
    if (!ListBox2->Selected[i]) {
      ++i;
      continue;
    }
    if (set.count >= kMaxSetColumns) {
      MessageBeep(MB_OK);
      break;
    }
    const int id = ObjectId(ListBox2->Items->Objects[i]);
    set.ids[set.count] = id;
    set.widths[set.count] = kNewColumnWidth;
    ++set.count;
    ListBox1->Items->AddObject(ListBox2->Items->Strings[i], IdObject(id));
    ListBox2->Items->Delete(i);
  }
  // Afterwards only the last chosen row is selected, which is the last one added when any were.
  if (ListBox1->Count > 0) {
    const int last = ListBox1->Count - 1;
    for (int i = 0; i < last; ++i) ListBox1->Selected[i] = false;
    ListBox1->ItemIndex = last;
    ListBox1->Selected[last] = true;
  }
}

void TAdjTitle::RemoveColumnAt(int position) {
  EditorColumnSet &set = Current();
  for (int c = position; c + 1 < set.count; ++c) {
    set.ids[c] = set.ids[c + 1];
    set.widths[c] = set.widths[c + 1];
  }
  --set.count;
  set.ids[set.count] = -1;
  set.widths[set.count] = -1;
}

void TAdjTitle::Button4Click(TObject *) {
  // Same index handling as adding: a moved row is deleted and the next row takes its place. Moved
  // ids go to the end of the available list rather than back into id order.
  for (int i = 0; i < ListBox1->Count;) {
    if (!ListBox1->Selected[i]) {
      ++i;
      continue;
    }
    ListBox2->Items->AddObject(ListBox1->Items->Strings[i], ListBox1->Items->Objects[i]);
    // The working copy is shortened only for rows it holds.
    if (i < Current().count) RemoveColumnAt(i);
    ListBox1->Items->Delete(i);
  }
}

void TAdjTitle::Button7Click(TObject *) {
  EditorColumnSet &set = Current();
  // A selected row moves up only when the row above is unselected, so a selected block at the top
  // stays put. Example: rows A B C with B and C selected: p = 1 gives B A C with A unselected,
  // then p = 2 moves C above A, giving B C A, so the block moves as one.
  for (int p = 1; p < ListBox1->Count && p < set.count; ++p) {
    if (!ListBox1->Selected[p] || ListBox1->Selected[p - 1]) continue;
    std::swap(set.ids[p - 1], set.ids[p]);
    std::swap(set.widths[p - 1], set.widths[p]);
    ListBox1->Items->Exchange(p - 1, p);
    ListBox1->Selected[p] = false;
    ListBox1->Selected[p - 1] = true;
  }
}

void TAdjTitle::Button8Click(TObject *) {
  EditorColumnSet &set = Current();
  // Walks from the bottom so a selected block moves down as a whole, mirroring the move up; rows
  // at or past the set's count are skipped.
  for (int p = ListBox1->Count - 2; p >= 0; --p) {
    if (p + 1 >= set.count || !ListBox1->Selected[p] || ListBox1->Selected[p + 1]) continue;
    std::swap(set.ids[p + 1], set.ids[p]);
    std::swap(set.widths[p + 1], set.widths[p]);
    ListBox1->Items->Exchange(p + 1, p);
    ListBox1->Selected[p] = false;
    ListBox1->Selected[p + 1] = true;
  }
}

void TAdjTitle::ListBox1Click(TObject *) { ShowWidthOf(ListBox1->ItemIndex); }

void TAdjTitle::Edit1Change(TObject *) {
  if (updating_) return;
  const int row = ListBox1->ItemIndex;
  // Only a row the working copy holds is updated. The text is clamped to 1..20, with a non-number
  // taken as 9, and written back when it differs: "25" becomes "20", and "x" or an empty field
  // becomes "9".
  if (row < 0 || row >= kMaxSetColumns || row >= Current().count) return;
  const int width = Clamp(TextNumber(Edit1->Text, kWidthNotNumber), kWidthMin, kWidthMax);
  const std::string text = std::to_string(width);
  if (text != AnsiString(Edit1->Text)) {
    updating_ = true;
    Edit1->Text = text.c_str();
    updating_ = false;
  }
  Current().widths[row] = width;
}

void TAdjTitle::Edit2Change(TObject *) {
  if (updating_) return;
  // Fixed columns range over 0..5, and a non-number counts as 0, so clearing the field shows "0".
  const int fixed = Clamp(TextNumber(Edit2->Text, 0), 0, kFixedMax);
  const std::string text = std::to_string(fixed);
  if (text != AnsiString(Edit2->Text)) {
    updating_ = true;
    Edit2->Text = text.c_str();
    updating_ = false;
  }
  Current().fixed = fixed;
}

void TAdjTitle::Edit4Change(TObject *) {
  if (updating_) return;
  const AnsiString text = Edit4->Text;
  // An empty name is ignored, leaving the stored name and the tab caption unchanged.
  if (text.empty()) return;
  SetName(Current(), text.c_str());
  if (CurrentSet < XPTabControl1->Tabs->Count) XPTabControl1->Tabs->Strings[CurrentSet] = Current().name;
}

void TAdjTitle::XPButton5Click(TObject *) { RestoreDefaultSets(); }

void TAdjTitle::RestoreDefaultSets() {
  ConfigureMgr *config = ConfigureMgr::Instance();
  const bool option = Mode == 1;
  for (int n = 0; n < SetCount(); ++n) {
    EditorColumnSet &set = Sets[n];
    const std::string section = SectionOf(n);
    // The fallbacks are the option layout in mode 1 and the default layout otherwise; only sets
    // with columns read their id and width lists.
    const int32_t count =
        config->GetInt(kSettingFile, section.c_str(), "Count", option ? kOptionCount : kDefaultCount, true);
    set.count = Clamp(count, 0, kMaxSetColumns);
    set.fixed = config->GetInt(kSettingFile, section.c_str(), "FixedCol", 0, true);
    SetName(set, config->GetString(kSettingFile, section.c_str(), "Name", kDefaultName, true).c_str());
    if (set.count > 0) {
      const std::string ids =
          config->GetString(kSettingFile, section.c_str(), "Id", option ? kOptionIds : kDefaultIds, true);
      const std::string widths =
          config->GetString(kSettingFile, section.c_str(), "ColWidth", option ? kOptionWidths : kDefaultWidths, true);
      // Each list is parsed with kMaxSetColumns as its limit.
      ParseIntList(set.ids, kMaxSetColumns, ids.c_str());
      ParseIntList(set.widths, kMaxSetColumns, widths.c_str());
    }
  }
  // The current tab's fields and lists are refilled, then every tab caption shows its restored
  // name.
  XPTabControl1Change(XPTabControl1);
  RefreshTabCaptions();
}

void TAdjTitle::RefreshTabCaptions() {
  for (int n = 0; n < SetCount() && n < XPTabControl1->Tabs->Count; ++n) XPTabControl1->Tabs->Strings[n] = Sets[n].name;
}

void TAdjTitle::Button5Click(TObject *) {
  // The working copies are written out before the dialog closes with mrOk; Cancel skips this, so
  // its edits are dropped.
  StoreEditorSets();
  ModalResult = mrOk;
}

void TAdjTitle::StoreEditorSets() {
  ColumnSetTable *table = EditedTable();
  ConfigureMgr *config = ConfigureMgr::Instance();
  for (int n = 0; n < SetCount(); ++n) {
    const EditorColumnSet &set = Sets[n];
    // Names always go to the settings, while counts, fixed columns, ids and widths go only to the
    // in-memory table when there is one; table slots past a set's count keep their earlier values.
    config->SetString(kSettingFile, SectionOf(n).c_str(), "Name", set.name);
    if (table == nullptr) continue;
    table->count[n] = set.count;
    table->fixed[n] = set.fixed;
    for (int c = 0; c < set.count; ++c) {
      table->ids[n][c] = set.ids[c];
      table->widths[n][c] = set.widths[c];
    }
  }
}
