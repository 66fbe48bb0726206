// The alarm list form: layout, the grid refill and the commands.
#include "settings/Alarmform/Alarmform.h"

#include <cstdio>

#include "core/base/WindowMessages.h"
#include "core/wnd/PopupMenuFill.h"
#include "market/store/NamePrices.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace alarmform {

// BAddClick refuses a new alarm once the engine holds this many.
constexpr int kMaxListedAlarms = 100;
constexpr int kListColumns = 8;
// This last column keeps the status text, which BaseGridDrawCell paints as an icon.
constexpr int kStatusColumn = 7;
constexpr int kIconSize = 16;
// The virtual key code of Escape, checked by BaseGridKeyDown.
constexpr WORD kEscape = 27;
constexpr int kMenuHeight = 20;  // the menu bar above the tool bar
constexpr int kMenuButtonWidth = 60;

const char *const kListTitles[kListColumns] = {"代码",       "名称",       "价格上限",         "价格下限",
                                       "现手上限",   "成交量上限", "持仓（金额）上限", "状态"};

// A limit as the grid shows it: empty when unset.
AnsiString LimitText(float limit, const char *format) {
  // LimitSet decides whether a limit is in use. An unset limit leaves its cell blank instead of
  // printing a number.
  if (!LimitSet(limit)) return "";
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(limit));
  return text;
}

// An icon of the image list: a filled disc of the colour; the key colour
// around it is left out when drawn.
void AddDisc(TImageList *list, TColor colour) {
  // AddMasked treats every pixel of this colour as transparent, so only the disc shows.
  const TColor key = static_cast<TColor>(RGB(255, 0, 255));
  TBitmap bitmap;
  bitmap.SetSize(kIconSize, kIconSize);
  for (int x = 0; x < kIconSize; ++x) {
    for (int y = 0; y < kIconSize; ++y) {
      // The disc is every pixel within radius 5 of (8,8). For example, (11,12) gives 9 + 16 = 25
      // and is inside, while (14,8) gives 36 and is key colour.
      const bool inside = (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 25;
      bitmap.Canvas->Pixels[x][y] = inside ? colour : key;
    }
  }
  list->AddMasked(&bitmap, key);
}

}  // namespace alarmform

// Builds the icons, the menu and the controls in code. FormCreate then loads the engine's switches
// and fills the grid, so it must come after BuildControls has made BaseGrid and the check boxes.
TAlartfm::TAlartfm(TComponent *AOwner, HWND mainWindow) : TForm(AOwner), mainWindow_(mainWindow) {
  Caption = "预警设置";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu, biMaximize};
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientHeight = 300 + alarmform::kMenuHeight;
  BuildIcons();
  BuildMenu();
  BuildControls();
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  FormCreate(this);
  // The engine calls refreshAlarmList when its alarms change. The list refills only while the form
  // is visible, and the destructor clears the callback so it never reaches a destroyed form.
  if (AlarmEngine != nullptr)
    AlarmEngine->WindowsToRefresh().refreshAlarmList = [this] {
      if (Visible) FillGrid();
    };
}

TAlartfm::~TAlartfm() {
  if (AlarmEngine != nullptr) AlarmEngine->WindowsToRefresh().refreshAlarmList = nullptr;
}

// The order of the AddDisc calls fixes the image indices BaseGridDrawCell draws: red first, green
// second.
void TAlartfm::BuildIcons() {
  ImageList1 = new TImageList(this);
  ImageList1->Width = alarmform::kIconSize;
  ImageList1->Height = alarmform::kIconSize;
  alarmform::AddDisc(ImageList1, clRed);    // 0: fired
  alarmform::AddDisc(ImageList1, clGreen);  // 1: armed
}

void TAlartfm::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  // Each item is owned by the form and appended to its parent. A null click suits the two submenu
  // headers and the "-" separators.
  auto item = [this](TMenuItem *parent, const char *caption, TNotifyEvent click) {
    auto *made = new TMenuItem(this);
    made->Caption = caption;
    made->OnClick = std::move(click);
    parent->Add(made);
    return made;
  };
  N1 = item(MainMenu1->Items, "控制(&C)", nullptr);
  N2 = item(N1, "报警记录(&W)", [this](TObject *s) { tbToolBar1Click(s); });
  item(N1, "-", nullptr);
  N4 = item(N1, "添加行(&A)", [this](TObject *s) { BAddClick(s); });
  N5 = item(N1, "删除行(&D)", [this](TObject *s) { BEraiseClick(s); });
  N6 = item(N1, "清空列表(&E)", [this](TObject *s) { BRemoveAllClick(s); });
  item(N1, "-", nullptr);
  N7 = item(N1, "关闭(&C)", [this](TObject *s) { ExitAction1Execute(s); });
  N3 = item(MainMenu1->Items, "显示(&V)", nullptr);
  N8 = item(N3, "工具栏(&T)", [this](TObject *s) { N8Click(s); });
  // The tool bar starts visible, so its menu item starts checked. N8Click keeps the two in step.
  N8->Checked = true;
  // The form has no menu bar of its own: a strip of flat buttons above the
  // tool bar opens the two menus below themselves.
  MenuPanel = new TPanel(this);
  MenuPanel->Parent = this;
  MenuPanel->Align = alTop;
  MenuPanel->Height = alarmform::kMenuHeight;
  MenuPanel->BevelOuter = bvNone;
  auto menuButton = [this](const char *name, const char *caption, int slot, TMenuItem *menu) {
    auto *made = PlaceCaptioned<TSpeedButton>(this, MenuPanel, name, caption, slot * alarmform::kMenuButtonWidth, 0,
                                              alarmform::kMenuButtonWidth, alarmform::kMenuHeight);
    made->Flat = true;
    made->OnClick = [this, made, menu](TObject *) { OpenMenu(made, menu); };
    return made;
  };
  MenuButton1 = menuButton("MenuButton1", "控制(C)", 0, N1);
  MenuButton2 = menuButton("MenuButton2", "显示(V)", 1, N3);
}

// Converts the button's bottom-left corner from the panel's client coordinates to screen
// coordinates, so the menu opens just below the button. The chosen item's OnClick runs here; when
// the popup is dismissed without a choice, nothing runs.
void TAlartfm::OpenMenu(TSpeedButton *button, TMenuItem *item) {
  POINT at{button->Left, button->Top + button->Height};
  ::ClientToScreen(MenuPanel->Handle, &at);
  TMenuItem *chosen = TrackMenuItemPopup(item, at, Handle);
  if (chosen != nullptr && chosen->OnClick) chosen->OnClick(chosen);
}

// The tool bar stacks at the top under the menu strip and the check boxes at the bottom. The grid,
// created last with alClient, takes the space between them.
void TAlartfm::BuildControls() {
  ToolBar1 = new TToolBar(this);
  ToolBar1->Parent = this;
  ToolBar1->Align = alTop;
  ToolBar1->Flat = true;
  ToolBar1->ShowCaptions = true;
  ToolBar1->ButtonWidth = 55;
  auto button = [this](const char *caption, TNotifyEvent click) {
    auto *made = new TToolButton(this);
    made->Parent = ToolBar1;
    made->Caption = caption;
    made->OnClick = std::move(click);
    return made;
  };
  BAdd = button("添加", [this](TObject *s) { BAddClick(s); });
  BModify = button("修改", [this](TObject *s) { BModifyClick(s); });
  BEraise = button("删除", [this](TObject *s) { BEraiseClick(s); });
  // An empty button styled as a separator between the row buttons and the list-wide ones.
  ToolButtonSep = button("", nullptr);
  ToolButtonSep->Style = tbsSeparator;
  BRemoveAll = button("清空列表", [this](TObject *s) { BRemoveAllClick(s); });
  tbToolBar1 = button("报警记录", [this](TObject *s) { tbToolBar1Click(s); });

  // One key handler is shared by the grid and both check boxes, so Escape hides the form whichever
  // of them has focus.
  auto keys = [this](TObject *s, WORD &key, TShiftState shift) { BaseGridKeyDown(s, key, shift); };
  CBSound = new TXPCheckBox(this);
  CBSound->Parent = this;
  CBSound->Align = alBottom;
  CBSound->Height = 20;
  CBSound->Caption = "预警时播放声音";
  CBSound->Checked = true;
  CBSound->OnKeyDown = keys;
  CBPopWin = new TXPCheckBox(this);
  CBPopWin->Parent = this;
  CBPopWin->Align = alBottom;
  CBPopWin->Height = 20;
  CBPopWin->Caption = "预警时弹出提示窗口";
  CBPopWin->Checked = true;
  // The pop-up switch is made, loaded from the engine and wired like the sound switch, but it is
  // never shown.
  CBPopWin->Visible = false;
  CBPopWin->OnKeyDown = keys;

  BaseGrid = new TStringGrid(this);
  BaseGrid->Parent = this;
  BaseGrid->Align = alClient;
  BaseGrid->ColCount = alarmform::kListColumns;
  // A header row plus one data row, because FixedRows = 1 needs at least one non-fixed row.
  // FillGrid keeps the same rule when the list is empty.
  BaseGrid->RowCount = 2;
  BaseGrid->FixedRows = 1;
  BaseGrid->FixedCols = 0;
  BaseGrid->GridLineWidth = 0;
  BaseGrid->Options = TGridOptions(BaseGrid->Options) << goColSizing << goTabs << goThumbTracking;
  BaseGrid->OnKeyDown = keys;
  BaseGrid->OnDblClick = [this](TObject *s) { BaseGridDblClick(s); };
  BaseGrid->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rect, TGridDrawState state) {
    BaseGridDrawCell(s, c, r, rect, state);
  };
}

void TAlartfm::FormCreate(TObject *) {
  LayOutColumns();
  if (AlarmEngine != nullptr) {
    CBSound->Checked = AlarmEngine->SoundOn();
    CBPopWin->Checked = AlarmEngine->PopupOn();
  }
  // Wired after the boxes show the engine's switches, so loading them
  // changes nothing.
  CBSound->OnClick = [this](TObject *s) { CBSoundClick(s); };
  CBPopWin->OnClick = [this](TObject *s) { CBPopWinClick(s); };
  FillGrid();
}

// Column widths from the width of one wide character in the grid's font.
void TAlartfm::LayOutColumns() {
  for (int c = 0; c < alarmform::kListColumns; ++c) BaseGrid->Cells[c][0] = alarmform::kListTitles[c];
  BaseGrid->Canvas->Font = BaseGrid->Font;
  // Widths scale with one wide character. For w = 12, columns 0–4 are 4·12+10 = 58 pixels, column
  // 5 is 70, column 6 is 106, and the form is 33·12+118 = 514.
  const int w = BaseGrid->Canvas->TextWidth("商");
  for (int c = 0; c <= 4; ++c) BaseGrid->ColWidths[c] = 4 * w + 10;
  BaseGrid->ColWidths[5] = 5 * w + 10;
  BaseGrid->ColWidths[6] = 8 * w + 10;
  // A fixed width that fits the 16-pixel icon, drawn 5 pixels in from the cell's left edge.
  BaseGrid->ColWidths[alarmform::kStatusColumn] = 28;
  BaseGrid->DefaultRowHeight = BaseGrid->Canvas->TextHeight("商") + 4;
  Width = 33 * w + 118;
}

void TAlartfm::AppendRow(const AlarmData &alarm) {
  const int row = BaseGrid->RowCount;
  BaseGrid->RowCount = row + 1;
  const StkNameRecord *name = alarm.instrument.GetNameRecord();
  char priceFormat[16];
  // Builds a format such as "%.2f" from the instrument's price decimals, where "%%" yields one
  // literal '%'.
  std::snprintf(priceFormat, sizeof priceFormat, "%%.%df", PriceDecimals(name));
  BaseGrid->Cells[0][row] = name != nullptr ? name->code : "";
  BaseGrid->Cells[1][row] = name != nullptr ? name->name : "";
  BaseGrid->Cells[2][row] = alarmform::LimitText(alarm.upper, priceFormat);
  BaseGrid->Cells[3][row] = alarmform::LimitText(alarm.lower, priceFormat);
  BaseGrid->Cells[4][row] = alarmform::LimitText(alarm.lastVolume, "%.0f");
  BaseGrid->Cells[5][row] = alarmform::LimitText(alarm.volume, "%.0f");
  BaseGrid->Cells[6][row] = alarmform::LimitText(alarm.amountOrOpenInt, "%.0f");
  // BaseGridDrawCell reads this text back to pick the icon.
  BaseGrid->Cells[alarmform::kStatusColumn][row] = alarm.triggered != 0 ? kAlarmStatusFired : kAlarmStatusArmed;
}

void TAlartfm::FillGrid() {
  // Restarts from the header row and appends the alarms in engine order, so grid row i + 1 shows
  // alarm i. BModifyClick and BEraiseClick rely on this when they use Row - 1.
  BaseGrid->RowCount = 1;
  if (AlarmEngine != nullptr) {
    const EArray<AlarmData> &alarms = AlarmEngine->Alarms();
    for (int i = 0; i < alarms.GetCount(); ++i) AppendRow(alarms.GetAt(i));
  }
  // With no alarms, one blank row stays, so the fixed header row remains valid.
  if (BaseGrid->RowCount == 1) {
    BaseGrid->RowCount = 2;
    for (int c = 0; c < alarmform::kListColumns; ++c) BaseGrid->Cells[c][1] = "";
  }
  BaseGrid->FixedRows = 1;
  BaseGrid->Invalidate();
}

void TAlartfm::ChangedList() {
  FillGrid();
  // PostMessageA queues the message, so the main window handles it after this handler has
  // returned.
  PostMessageA(mainWindow_, kMsgRebuildSubscription, 0, 0);
}

void TAlartfm::BAddClick(TObject *) {
  if (AlarmEngine == nullptr) return;
  if (AlarmEngine->Alarms().GetCount() >= alarmform::kMaxListedAlarms) {
    MessageBoxA(Handle, "报警项目个数已达到上限，无法添加。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return;
  }
  AlarmData alarm{};
  // The add dialog comes through hooks.addAlarm. A missing hook or a cancelled dialog adds
  // nothing, and a negative result from the engine's Add leaves the list untouched.
  if (!hooks.addAlarm || !hooks.addAlarm(this, &alarm)) return;
  if (AlarmEngine->Add(alarm) >= 0) ChangedList();
}

void TAlartfm::BModifyClick(TObject *) {
  if (AlarmEngine == nullptr || !hooks.modifyAlarm) return;
  EArray<AlarmData> &alarms = AlarmEngine->Alarms();
  const int index = BaseGrid->Row - 1;
  if (index < 0 || index >= alarms.GetCount()) return;
  AlarmData copy = alarms.GetAt(index);
  // An alarm whose instrument has no name record is left in place and not edited.
  if (copy.instrument.GetNameRecord() == nullptr) return;
  // Out of the list while the editor is open, so it cannot fire meanwhile.
  alarms.RemoveAt(index, 1);
  FillGrid();
  AlarmData answer = copy;
  // On confirmation the edited alarm replaces the copy, and its fired state and time are cleared
  // so it can fire again. On cancel the unchanged copy goes back.
  if (hooks.modifyAlarm(this, &answer)) {
    copy = answer;
    copy.triggered = 0;
    copy.triggerTime = SYSTEMTIME{};
  }
  // In either case the alarm goes back at the end of the array, so its row moves to the bottom.
  // Row = GetCount selects that last row, since row 0 is the header.
  alarms.Add(copy);
  FillGrid();
  BaseGrid->Row = alarms.GetCount();
}

void TAlartfm::BaseGridDblClick(TObject *Sender) { BModifyClick(Sender); }

void TAlartfm::BEraiseClick(TObject *) {
  if (AlarmEngine == nullptr) return;
  const int index = BaseGrid->Row - 1;
  if (index < 0 || index >= AlarmEngine->Alarms().GetCount()) return;
  const StkNameRecord *name = AlarmEngine->Alarms().GetAt(index).instrument.GetNameRecord();
  char question[96];
  // When the instrument has no name record, the question shows an empty name.
  std::snprintf(question, sizeof question, "删除 %s ？  ", name != nullptr ? name->name : "");
  if (MessageBoxA(Handle, question, "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) == IDNO) return;
  if (AlarmEngine->Remove(index)) ChangedList();
}

void TAlartfm::BRemoveAllClick(TObject *) {
  if (AlarmEngine == nullptr || AlarmEngine->Alarms().GetCount() == 0) return;
  if (MessageBoxA(Handle, "删除全部项目？  ", "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) == IDNO) return;
  // The array is emptied directly, not through the engine's Remove, and ChangedList then refills
  // the grid and notifies the main window.
  AlarmEngine->Alarms().Clear();
  ChangedList();
}

void TAlartfm::tbToolBar1Click(TObject *) {
  if (hooks.showFiredWindow) hooks.showFiredWindow();
}

void TAlartfm::N8Click(TObject *) {
  N8->Checked = !N8->Checked;
  ToolBar1->Visible = N8->Checked;
}

void TAlartfm::CBSoundClick(TObject *) {
  if (AlarmEngine != nullptr) AlarmEngine->SetSoundOn(CBSound->Checked);
}

void TAlartfm::CBPopWinClick(TObject *) {
  if (AlarmEngine != nullptr) AlarmEngine->SetPopupOn(CBPopWin->Checked);
}

// Closing from the menu only hides the form, as Escape and FormClose do, so the form and its
// engine callback stay in place for the next showing.
void TAlartfm::ExitAction1Execute(TObject *) { Hide(); }

void TAlartfm::BaseGridKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == alarmform::kEscape) Hide();
}

void TAlartfm::FormClose(TObject *, TCloseAction &Action) { Action = caHide; }

void TAlartfm::BaseGridDrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  // Only the status cells of data rows get the icon; every other cell keeps the grid's own
  // drawing.
  if (ACol != alarmform::kStatusColumn || ARow < 1) return;
  const AnsiString text = BaseGrid->Cells[ACol][ARow];
  if (text.empty()) return;
  // Any non-empty status other than kAlarmStatusArmed gets the red fired icon.
  const int image = text == kAlarmStatusArmed ? 1 : 0;
  ImageList1->Draw(BaseGrid->Canvas, Rect.left + 5, Rect.top + 1, image, true);
}
