// The login panel's form: its components and layout, start-up, the status
// line, the progress messages of the login chain, the buttons other than
// the login itself (ClientRightLogin.cpp) and the timers.
#include "net/ui/ClientRight.h"

#include <cstring>

#include "core/base/Directory.h"
#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "core/time/DayCount.h"
#include "market/store/DataIO.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "net/http/HttpGet.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/SysUtils.h"

// Global, so it is shared by every panel. LabelOptionClick rebuilds the change queue only while
// this is true, clears it after a rebuild and sets it again when the queue runs out.
bool ClientRightRebuildQueue = true;

namespace {

// Both DownEach and ShowServerList are read from this file of the configuration store.
constexpr uint8_t kSettingFile = 4;  // Setting.ini of the configuration store

constexpr TColor kFontColor = static_cast<TColor>(0x444444);
constexpr TColor kPictureColor = static_cast<TColor>(0xD2D2D2);
constexpr TColor kListColor = static_cast<TColor>(0xD1FCFF);
constexpr TColor kLinkColor = static_cast<TColor>(0xBF8208);

// Timer3's period for adding one more dot to the status line.
constexpr unsigned kDotInterval = 250;

// The text margin of the name and password fields, left of their text.
constexpr WORD kEditMargin = 2;

// The picture column on the left, the fields on the right.
constexpr int kPictureWidth = 200;
// The 200-pixel picture column plus a 16-pixel gap.
constexpr int kFieldsLeft = 216;

// Status texts of the download steps (2731).
const char *const kDownloadStepTexts[] = {
    "提示: 更新市场设置",     "提示: 更新mkinfo.cfg",       "提示: 更新配置文件列表",
    "提示: 更新夏令时设置",   "提示: 更新节假日设置",       "提示: 更新非默认工作日设置",
    "提示: 更新国外期货设置", "提示: 更新外汇汇率",         "提示: 更新沪深300指标权重",
    "提示: 更新市场显示列表", "提示: 更新市场扩展设置",     "提示: 更新夜盘周末设置",
    "提示: 更新板块设置",     "提示: 更新债券信息"};
// Fourteen named steps. Step 14 and above map to numbered configuration files, so step 14 shows
// file 0.
constexpr int kNamedDownloadSteps = static_cast<int>(sizeof kDownloadStepTexts / sizeof kDownloadStepTexts[0]);

// Transparent, so the parent's colour shows through behind the caption.
TLabel *MakeLabel(TClientRight *form, TWinControl *parent, const char *caption, int x, int y) {
  TLabel *label = new TLabel(form);
  label->Parent = parent;
  label->Caption = caption;
  label->Left = x;
  label->Top = y;
  label->Transparent = true;
  return label;
}

TXPButton *MakeXPButton(TClientRight *form, const char *caption, int x, int y, int w, int h) {
  TXPButton *button = PlaceControl<TXPButton>(form, form, x, y, w, h);
  button->Caption = caption;
  return button;
}

// A hidden standard button: its Enabled state is the panel's idle state.
TButton *MakeHiddenButton(TClientRight *form, const char *caption) {
  // Shown at 1x1 but never visible. Its Enabled state and OnClick are reached through the visible
  // controls and keys wired below.
  TButton *button = new TButton(form);
  button->Visible = false;
  button->Parent = form;
  button->Caption = caption;
  button->SetBounds(0, 0, 1, 1);
  return button;
}

TLabel *MakeLink(TClientRight *form, TWinControl *parent, const char *caption, int x, int y) {
  TLabel *label = MakeLabel(form, parent, caption, x, y);
  label->Font->Color = kLinkColor;
  label->Cursor = crHandPoint;
  return label;
}

// Image j of the image list from a bitmap file, when the file exists.
void LoadListImage(TImageList *list, const std::string &file, int j) {
  // Missing files and empty bitmaps are skipped, and the slot is left as it was.
  if (!FileExists(file)) return;
  TBitmap bitmap;
  bitmap.LoadFromFile(file);
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return;
  // The first bitmap put into an empty list sets the list's image size.
  if (list->Count == 0) {
    list->Width = bitmap.Width;
    list->Height = bitmap.Height;
  }
  list->Replace(j, &bitmap, nullptr);
}

// The image indexes of a button from a list of three or four images
// (normal, hot, pressed, disabled).
void UseButtonImages(TXPButton *button, TImageList *list) {
  // With fewer images, the missing states fall back to image 0; with three images, for example,
  // the disabled state uses image 0.
  if (list->Count == 0) return;
  button->Images = list;
  button->SetImageNormal(0);
  button->SetImageHover(list->Count > 1 ? 1 : 0);
  button->SetImageDown(list->Count > 2 ? 2 : 0);
  button->SetImageDisable(list->Count > 3 ? 3 : 0);
}

void UseCheckImages(TXPCheckBox *box, TImageList *list) {
  // Below six images the box keeps its own drawing. The disabled states reuse the normal images 0
  // and 3.
  if (list->Count < 6) return;
  box->Images = list;
  box->SetImageNormal(0);
  box->SetImageHover(1);
  box->SetImageDown(2);
  box->SetImageDisable(0);
  box->SetImageChecked(3);
  box->SetImageCheckedHover(4);
  box->SetImageCheckedDown(5);
  box->SetImageCheckedDisable(3);
}

}  // namespace

// store_ falls back to the desktop store when none is given. The components and handlers exist
// before DoCreate, so FormCreate finds them.
TClientRight::TClientRight(TComponent *AOwner, LoginSteps *steps, bool reconnect, SecretStore *store)
    : TForm(AOwner),
      steps_(steps),
      store_(store != nullptr ? store : &DesktopSecretStore()),
      reconnect_(reconnect ? 1 : 0) {
  changeQueue_.clear();
  startWebNewsProbe = [] { StartWebNewsProbe(); };
  BuildComponents();
  UseStandardDialogs();
  OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
  DoCreate();
}

TClientRight::~TClientRight() {
  DoDestroy();
  // The thread is stopped with abort first, and then the failure texts it may have posted are
  // freed.
  StopLoginThread(true);
  DiscardLoginErrors();
  Timer1->Enabled = false;
  Timer2->Enabled = false;
  Timer3->Enabled = false;
  // The library is freed only when this panel loaded it itself. A module that was already in the
  // process is left alone.
  if (accountModuleLoaded_ && accountModule_ != nullptr) FreeLibrary(accountModule_);
}

void TClientRight::CreateParams(TCreateParams &Params) {
  TForm::CreateParams(Params);
  // The form has no border style, so WS_BORDER provides the non-client edge that PaintFrame draws
  // on WM_NCPAINT.
  if (Parent == nullptr) Params.Style |= WS_BORDER;  // the frame is painted on WM_NCPAINT
}

void TClientRight::BuildComponents() {
  Caption = "连接至服务器";
  BorderStyle = bsNone;
  Position = poScreenCenter;
  SetBounds(0, 0, kClientRightWidth, kClientRightHeight);
  Color = clWhite;
  Font->Color = kFontColor;

  Panel1 = PlaceControl<TPanel>(this, this, 1, 1, kPictureWidth, kClientRightHeight - 2);
  Panel1->BevelOuter = bvNone;
  Panel1->Color = kPictureColor;
  Panel1->Caption = "";

  Image2 = new TImage(this);
  Image2->Parent = Panel1;
  Image2->Align = alClient;
  Image2->Stretch = true;

  LabelOffline = MakeLink(this, Panel1, "脱机浏览", 16, kClientRightHeight - 34);
  LabelQuit = MakeLink(this, Panel1, "退    出", 120, kClientRightHeight - 34);

  LabelTitle = MakeLabel(this, this, "连接至服务器", kFieldsLeft, 12);
  LabelTitle->Font->Style = TFontStyles{fsBold};

  XPButton4 = MakeXPButton(this, "_", kClientRightWidth - 30, 6, 22, 20);

  LabelUser = MakeLabel(this, this, "用户名", kFieldsLeft, 48);
  Edit1 = PlaceControl<TXPEdit>(this, this, kFieldsLeft + 56, 44, 200, 22);
  Edit1->MaxLength = 15;
  Edit1->TabOrder = 0;

  LabelPassword = MakeLabel(this, this, "密  码", kFieldsLeft, 80);
  Edit2 = PlaceControl<TXPEdit>(this, this, kFieldsLeft + 56, 76, 200, 22);
  Edit2->MaxLength = 11;
  Edit2->PasswordChar = '*';
  Edit2->TabOrder = 1;

  CheckBox1 = PlaceControl<TXPCheckBox>(this, this, kFieldsLeft + 56, 108, 15, 15);
  Label1 = MakeLabel(this, this, "记住登录名和密码", kFieldsLeft + 74, 108);

  CheckBox4 = PlaceControl<TXPCheckBox>(this, this, kFieldsLeft + 56, 130, 15, 15);
  Label2 = MakeLabel(this, this, "更新证券市场代码", kFieldsLeft + 74, 130);

  ListBox1 = PlaceControl<TXPListBox>(this, this, kFieldsLeft, 154, kClientRightWidth - kFieldsLeft - 16, 80);
  ListBox1->Color = kListColor;

  LabelTest = MakeLink(this, this, "测    速", kFieldsLeft, 240);
  LabelOption = MakeLink(this, this, "换台", kFieldsLeft + 80, 240);

  constexpr int kButtonTop = 262;
  constexpr int kButtonWidth = 68;
  XPButton1 = MakeXPButton(this, "联    机", kFieldsLeft, kButtonTop, kButtonWidth, 26);
  XPButton2 = MakeXPButton(this, "脱机浏览", kFieldsLeft + 73, kButtonTop, kButtonWidth, 26);
  XPButton3 = MakeXPButton(this, "配    置", kFieldsLeft + 146, kButtonTop, kButtonWidth, 26);
  XPButton5 = MakeXPButton(this, "退    出", kFieldsLeft + 219, kButtonTop, kButtonWidth, 26);

  Label6 = MakeLabel(this, this, "", kFieldsLeft, 300);
  Label6->AutoSize = false;
  Label6->SetBounds(kFieldsLeft, 300, kClientRightWidth - kFieldsLeft - 8, 18);

  Button1 = MakeHiddenButton(this, "联    机");
  Button2 = MakeHiddenButton(this, "退    出");
  Button3 = MakeHiddenButton(this, "脱机浏览");
  Button4 = MakeHiddenButton(this, "配    置");
  Button5 = MakeHiddenButton(this, "测    速");

  Timer1 = new TTimer(this);
  Timer1->Enabled = false;
  Timer2 = new TTimer(this);
  Timer2->Enabled = false;
  Timer3 = new TTimer(this);
  Timer3->Enabled = false;
  Timer3->Interval = kDotInterval;

  ImageList1 = new TImageList(this);
  ImageList2 = new TImageList(this);
  ImageList3 = new TImageList(this);
  ImageList4 = new TImageList(this);
  ImageList5 = new TImageList(this);
  ImageList6 = new TImageList(this);

  // Events.
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  XPButton1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2->OnClick = [this](TObject *Sender) { Button2Click(Sender); };
  XPButton5->OnClick = [this](TObject *Sender) { Button2Click(Sender); };
  LabelQuit->OnClick = [this](TObject *Sender) { Button2Click(Sender); };
  Button3->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  XPButton2->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  LabelOffline->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  Button4->OnClick = [this](TObject *Sender) { Button4Click(Sender); };
  // XPButton3 and LabelTest act only while their hidden button is enabled.
  XPButton3->OnClick = [this](TObject *Sender) {
    if (Button4->Enabled) Button4Click(Sender);
  };
  Button5->OnClick = [this](TObject *Sender) { Button5Click(Sender); };
  LabelTest->OnClick = [this](TObject *Sender) {
    if (Button5->Enabled) Button5Click(Sender);
  };
  LabelOption->OnClick = [this](TObject *Sender) { LabelOptionClick(Sender); };
  XPButton4->OnClick = [this](TObject *Sender) { XPButton4Click(Sender); };
  CheckBox1->OnClick = [this](TObject *) { remember_ = CheckBox1->Checked ? 1 : 0; };
  Label1->OnClick = [this](TObject *) { ToggleRemember(); };
  Label2->OnClick = [this](TObject *) { CheckBox4->Checked = !CheckBox4->Checked; };
  Image2->OnClick = [this](TObject *) { StoreDownEach(); };
  Image2->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft) return;
    // The panel has no caption: the picture drags it as a caption would.
    ReleaseCapture();
    // Sending SC_MOVE with HTCAPTION after releasing the mouse capture starts the system move
    // loop, as if the caption were being dragged.
    SendMessageA(Handle, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  };
  Edit1->OnKeyDown = [this](TObject *, WORD &Key, TShiftState) {
    if (Key != VK_RETURN) return;
    // The key is cleared so that the edit control does not process the Return itself.
    Key = 0;
    if (Edit2->CanFocus()) Edit2->SetFocus();
  };
  Edit2->OnKeyDown = [this](TObject *Sender, WORD &Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    // Return starts a login only while the hidden login button is enabled.
    if (Button1->Enabled) Button1Click(Sender);
  };
  ListBox1->OnKeyDown = [this](TObject *Sender, WORD &Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    if (Button1->Enabled) Button1Click(Sender);
  };
  Timer1->OnTimer = [this](TObject *Sender) { Timer1Timer(Sender); };
  Timer2->OnTimer = [this](TObject *Sender) { Timer2Timer(Sender); };
  Timer3->OnTimer = [this](TObject *Sender) { Timer3Timer(Sender); };
}

// The account library is bound before LoadUserLogin, because the login is loaded according to
// whether the library is present. The list is filled twice, the second time after the speeds are
// loaded, so that the speeds show. ModalResult 2 is the same result that Button2Click sets.
void TClientRight::FormCreate(TObject *) {
  LoadSkinImages();
  BindAccountLibrary();
  // A missing DownEach setting counts as 1, so the box starts checked.
  CheckBox4->Checked = ConfigureMgr::Instance()->GetInt(kSettingFile, "Parameter", "DownEach", 1) == 1;
  // The handler is attached only after the initial state is set, so loading the value does not go
  // through it.
  CheckBox4->OnClick = [this](TObject *) { StoreDownEach(); };
  MoveUserKeys(*store_);
  const UserLogin login = LoadUserLogin(accountLibraryPresent_);
  savedName_ = login.userName;
  savedPassword_ = login.password;
  remember_ = login.savePass ? 1 : 0;
  LoadServerList(servers_);
  FillServerList();
  // SelectServer ignores an index that is out of range.
  SelectServer(GetStartServerIndex(ServerCount()));
  LoadServerSpeeds(servers_);
  FillServerList();
  ModalResult = 2;
}

void TClientRight::LoadSkinImages() {
  // logo.bmp is loaded first; the skin directory's Img1.bmp replaces it when present.
  if (FileExists(".\\logo.bmp")) Image2->Picture->LoadFromFile(".\\logo.bmp");
  if (!DirectoryExists(".\\images\\login")) return;
  if (FileExists(".\\images\\login\\Img1.bmp")) Image2->Picture->LoadFromFile(".\\images\\login\\Img1.bmp");
  TImageList *lists[] = {ImageList1, ImageList2, ImageList3, ImageList4, ImageList5, ImageList6};
  // List k+1 loads counts[k] files named ImgList<k+1>_<j>.bmp; ImgList2_5.bmp, for example,
  // becomes image 5 of list 2.
  const int counts[] = {3, 6, 3, 3, 4, 4};
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j < counts[k]; ++j)
      LoadListImage(lists[k], Format(".\\images\\login\\ImgList%d_%d.bmp", k + 1, j), j);
  UseButtonImages(XPButton1, ImageList1);
  UseCheckImages(CheckBox1, ImageList2);
  UseCheckImages(CheckBox4, ImageList2);
  UseButtonImages(XPButton2, ImageList3);
  UseButtonImages(XPButton3, ImageList4);
  UseButtonImages(XPButton5, ImageList5);
  UseButtonImages(XPButton4, ImageList6);
}

void TClientRight::BindAccountLibrary() {
  // A module that is already loaded is used without a load of its own, so accountModuleLoaded_
  // stays false for it.
  accountModule_ = GetModuleHandleA(kAccountLibrary);
  if (accountModule_ == nullptr) {
    accountModule_ = LoadLibraryA(kAccountLibrary);
    accountModuleLoaded_ = accountModule_ != nullptr;
  }
  if (accountModule_ == nullptr) return;
  // Presence alone changes the remember caption and keeps the saved password out of Edit2.
  // accountLibrary_ stays null if the export is missing.
  accountLibraryPresent_ = true;
  CheckBox1->Caption = "保存用户名";
  accountLibrary_ = reinterpret_cast<BIVerifyAccountProc>(
      reinterpret_cast<void *>(GetProcAddress(accountModule_, "BIVerifyAccount")));
}

void TClientRight::FormShow(TObject *) {
  const bool showList = ConfigureMgr::Instance()->GetInt(kSettingFile, "Debug", "ShowServerList", 0) != 0;
  ListBox1->Visible = showList;
  LabelTest->Visible = showList;
  LabelOption->Visible = showList;
  // A 1 ms one-shot timer, so the speed test check runs after the show has been processed.
  Timer2->Interval = 1;
  Timer2->Enabled = true;
}

void TClientRight::FormClose(TObject *, TCloseAction &) {
  if (loginThread_ == nullptr) return;
  // Closing with result 2 aborts the login; any other result only stops the thread.
  StopLoginThread(ModalResult == 2);
  DiscardLoginErrors();
}

void TClientRight::DiscardLoginErrors() {
  // A failure the stopped thread posted is still queued: its text is ours.
  if (!HandleAllocated()) return;
  MSG msg{};
  while (PeekMessageA(&msg, Handle, kMsgLoginError, kMsgLoginError, PM_REMOVE))
    MemFree(reinterpret_cast<void *>(msg.wParam));
}

void TClientRight::StopLoginThread(bool abort) {
  if (loginThread_ == nullptr) return;
  if (abort)
    loginThread_->StopAndAbort();
  else
    loginThread_->Stop();
  // The thread object is destroyed only after it has stopped.
  loginThread_.reset();
}

int TClientRight::ServerCount() const { return CountServers(servers_); }

int TClientRight::SelectedIndex() const { return ListBox1->ItemIndex; }

void TClientRight::FillServerList() {
  // Clearing the items drops the selection, so it is saved first and restored only if it is still
  // in range.
  const int selected = ListBox1->ItemIndex;
  const int count = ServerCount();
  ListBox1->Items->Clear();
  for (int i = 0; i < count; ++i)
    ListBox1->Items->Add(FormatSpeedText(servers_[static_cast<size_t>(i)].company,
                                         servers_[static_cast<size_t>(i)].speed, SpeedTextStyle::LoginPanel,
                                         count));
  if (selected >= 0 && selected < count) ListBox1->ItemIndex = selected;
}

void TClientRight::SetStatus(const std::string &text) {
  statusText_ = text;
  ShowStatusLine();
}

// The status text is followed by dotCount_ dots.
void TClientRight::ShowStatusLine() { Label6->Caption = statusText_ + std::string(static_cast<size_t>(dotCount_), '.'); }

void TClientRight::EnableControls(bool enable) {
  dotCount_ = 0;
  // The dot animation runs only while the controls are disabled, that is, while a login is busy.
  Timer3->Enabled = !enable;
  ShowStatusLine();
  for (TControl *c : std::initializer_list<TControl *>{Button1, Button3, Button4, XPButton1, XPButton2, XPButton3,
                                                      XPButton4, CheckBox1, CheckBox4})
    c->Enabled = enable;
  Edit1->ReadOnly = !enable;
  Edit2->ReadOnly = !enable;
  // Focus is moved only when the form is showing, because VCL does not allow focusing a control on
  // a form that is not shown.
  if (Showing() && Edit1->CanFocus()) Edit1->SetFocus();
  Edit1->SelectAll();
}

void TClientRight::SelectServer(int index) {
  // Also capped at kMaxServers - 1, because the index selects a fixed-size server entry.
  if (index < 0 || index >= ServerCount() || index > kMaxServers - 1) return;
  ListBox1->ItemIndex = index;
  CheckBox1->Checked = remember_ != 0;
  Edit1->Text = CheckBox1->Checked ? savedName_ : std::string();
  // The saved password is filled in only when remembering is on and no account library is present.
  Edit2->Text = CheckBox1->Checked && !accountLibraryPresent_ ? savedPassword_ : std::string();
  for (TXPEdit *edit : {Edit1, Edit2}) edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(kEditMargin, 0));
  Edit1->SelectAll();
}

void TClientRight::ToggleRemember() { CheckBox1->Checked = !CheckBox1->Checked; }

void TClientRight::StoreDownEach() {
  ConfigureMgr::Instance()->SetInt(kSettingFile, "Parameter", "DownEach", CheckBox4->Checked ? 1 : 0);
}

void TClientRight::Timer3Timer(TObject *) {
  // The counts shown are 1, 2, 3, 1, 2, 3 and so on: one dot more every 250 ms and back to one dot
  // after three.
  ++dotCount_;
  ShowStatusLine();
  if (dotCount_ >= 3) dotCount_ = 0;
}

void TClientRight::Timer1Timer(TObject *) {
  Timer1->Enabled = false;
  // The attempt has taken longer than the login timeout, so the thread's connection is aborted.
  if (loginThread_ != nullptr) loginThread_->AbortConnection();
  SetStatus("连接服务器超时");
}

void TClientRight::Timer2Timer(TObject *) {
  Timer2->Enabled = false;
  const ServerOptions options = ReadServerOptions();
  // No test runs when asking is switched off and a test date has been recorded.
  if (options.askSpeedTest == 0 && options.lastSpeedTestData != 0) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The date as year * 10000 + month * 100 + day, the same yyyymmdd form as the stored date.
  const uint32_t today = static_cast<uint32_t>(now.wYear * 10000 + now.wMonth * 100 + now.wDay);
  const int32_t days = DaysBetweenYmd(static_cast<uint32_t>(options.lastSpeedTestData), today);
  // With an interval of 7, the test runs on the eighth day. A negative count, where the stored
  // date is after today, also triggers it.
  if (days > options.testIntervalDays || days < 0) Button5Click(this);
}

void TClientRight::Button2Click(TObject *) {
  if (Button2->Enabled) ModalResult = 2;
}

void TClientRight::Button3Click(TObject *) {
  // In reconnect mode, offline browsing only closes the panel with result 2. Otherwise the result
  // is 3 while the panel is idle and 2 while it is busy.
  if (reconnect_ != 0)
    ModalResult = 2;
  else
    ModalResult = Button3->Enabled ? 3 : 2;
}

void TClientRight::XPButton4Click(TObject *) {
  if (reconnect_ == 0) ShowWindow(Handle, SW_MINIMIZE);
}

void TClientRight::Button4Click(TObject *) {
  // chosen starts as the current selection and is the server selected after the list has been
  // reloaded.
  int chosen = SelectedIndex();
  // Both hooks are optional; when set, they bracket the modal editor.
  if (setModalDialogOpen) setModalDialogOpen(true);
  const bool ok = runServerEditor ? runServerEditor(SelectedIndex(), chosen) : false;
  if (setModalDialogOpen) setModalDialogOpen(false);
  if (!ok) return;
  ListBox1->Items->Clear();
  LoadServerList(servers_);
  FillServerList();
  if (ServerCount() > 0) SelectServer(chosen);
  LoadServerSpeeds(servers_);
  FillServerList();
}

void TClientRight::Button5Click(TObject *) {
  int chosen = SelectedIndex();
  if (setModalDialogOpen) setModalDialogOpen(true);
  const bool ok = runSpeedTest ? runSpeedTest(SelectedIndex(), chosen) : false;
  if (setModalDialogOpen) setModalDialogOpen(false);
  if (!ok) return;
  // The speeds are reloaded after the selection and the list is filled again, so the new
  // measurements show.
  if (ServerCount() > 0) SelectServer(chosen);
  LoadServerSpeeds(servers_);
  FillServerList();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The date recorded here is what Timer2Timer compares against.
  WriteLastSpeedTestDate(now.wYear, now.wMonth, now.wDay);
}

void TClientRight::LabelOptionClick(TObject *) {
  // The first click builds the queue from the current selection and remembers it. With a queue of
  // [3, 5], clicks select 3, then 5, then return to the first server and show the message.
  if (changeQueue_.empty() && ClientRightRebuildQueue) {
    firstTried_ = SelectedIndex();
    RebuildChangeQueue(firstTried_);
    ClientRightRebuildQueue = false;
  }
  if (!changeQueue_.empty()) {
    const int next = changeQueue_.front();
    changeQueue_.pop_front();
    SelectServer(next);
    return;
  }
  SelectServer(firstTried_);
  ClientRightRebuildQueue = true;
  MessageBoxA(Handle, "最后一台服务器", "信息", MB_OK);
}

void TClientRight::OnLoginError(WPARAM wParam, LPARAM lParam) {
  // The thread has finished its attempt, so it is stopped without abort.
  StopLoginThread(false);
  Timer3->Enabled = false;
  // The attempt is over: its connect time-out must not report it later.
  Timer1->Enabled = false;
  if (wParam != 0) {
    // The text passed in wParam belongs to the panel and is freed after it has been formatted.
    char *text = reinterpret_cast<char *>(wParam);
    SetStatus(Format("提示: %s", text));
    MemFree(text);
  } else {
    SetStatus("提示: 出错");
  }
  EnableControls(true);
  // Brought to the front without being activated.
  if (HandleAllocated()) SetWindowPos(Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The message is posted rather than called, so AutoChangeServer runs after this handler and
  // after the controls have been re-enabled.
  if (lParam == kLoginTryAnotherServer) PostMessageA(Handle, kMsgAutoChangeServer, 0, 0);
}

void TClientRight::OnLoginSucceeded() {
  Timer3->Enabled = false;
  // Without acceptLogin, the panel closes with result 1 straight away.
  if (acceptLogin && loginThread_ != nullptr) {
    // The thread posted 2727 as its last act; wait for its end and hand its
    // clients over before the panel says it is logged in.
    loginThread_->Stop();
    // A refused handover discards the thread and leaves the panel idle for another try.
    if (!acceptLogin(*loginThread_)) {
      loginThread_.reset();
      SetStatus("提示: 出错");
      EnableControls(true);
      return;
    }
    loginThread_.reset();
  }
  ModalResult = 1;
}

void TClientRight::PaintFrame() {
  // GetWindowDC covers the non-client area, so the one-pixel frame is drawn in window coordinates
  // from 0,0. The brush is deleted and the DC released afterwards.
  HDC dc = GetWindowDC(Handle);
  if (dc == nullptr) return;
  RECT r{};
  GetWindowRect(Handle, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  HBRUSH brush = CreateSolidBrush(kClientRightFrameColor);
  RECT frame{0, 0, w, h};
  FrameRect(dc, &frame, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  ReleaseDC(Handle, dc);
}

void TClientRight::Dispatch(void *Message) {
  // Each panel message sets Result 0 and returns, so TForm never sees it. WM_NCPAINT is replaced
  // completely by PaintFrame.
  TMessage &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case kMsgLoginError:
      OnLoginError(m.WParam, m.LParam);
      m.Result = 0;
      return;
    case kMsgMarketLoadProgress: {
      // LParam is a market id. The name field has a fixed size and may lack a terminator, so
      // strnlen bounds it.
      const MarketInfoRecord *info = GetMarketInfo(static_cast<uint32_t>(m.LParam));
      const std::string name = info != nullptr ? std::string(info->name, strnlen(info->name, sizeof info->name))
                                               : std::string();
      SetStatus(Format("提示: 同步 %s 信息", name.c_str()));
      m.Result = 0;
      return;
    }
    case kMsgLoginSucceeded:
      OnLoginSucceeded();
      m.Result = 0;
      return;
    case kMsgLoginConnecting: {
      Timer1->Enabled = false;
      // The timeout restarts with every connect attempt, and each restart re-reads loginTimeout.
      Timer1->Interval = static_cast<unsigned>(ReadServerOptions().loginTimeout);
      Timer1->Enabled = true;
      const int selected = SelectedIndex();
      // A selection outside the table gives an empty company name.
      const char *company =
          selected >= 0 && selected < kMaxServers ? servers_[static_cast<size_t>(selected)].company : "";
      // A nonzero WParam marks an attempt on the server's cached IP.
      SetStatus(Format(m.WParam == 0 ? "尝试连接服务器 %s" : "尝试连接服务器 %s 的缓存IP", company));
      m.Result = 0;
      return;
    }
    case kMsgLoginRedirect:
      SetStatus("提示: 服务器连接中");
      m.Result = 0;
      return;
    case kMsgVersionCheck:
      if (m.WParam == 0) {
        SetStatus("提示: 检查版本信息");
      } else if (m.WParam == 1 || m.WParam == 2) {
        SetStatus("提示: 版本需要升级");
        // Value 2 also shows an error box, owned by mainWindow when it is set.
        if (m.WParam == 2)
          MessageBoxA(mainWindow != nullptr ? mainWindow : Handle,
                      "客户端软件已更新，但无法启动自动升级程序。请稍后手动下载更新。  ", "提示",
                      MB_ICONERROR | MB_TOPMOST);
      }
      m.Result = 0;
      return;
    case kMsgDownloadStep: {
      const int step = static_cast<int>(m.LParam);
      // Negative steps leave the status unchanged.
      if (step >= 0 && step < kNamedDownloadSteps)
        SetStatus(kDownloadStepTexts[step]);
      else if (step >= kNamedDownloadSteps)
        SetStatus(Format("提示: 更新配置文件 %d", step - kNamedDownloadSteps));
      m.Result = 0;
      return;
    }
    case kMsgLoggedIn:
      // Logged in: the connect timeout must not fire any more.
      Timer1->Enabled = false;
      m.Result = 0;
      return;
    case kMsgAutoChangeServer:
      AutoChangeServer();
      m.Result = 0;
      return;
    case kMsgDataCenterProgress:
      if (m.WParam == 0)
        SetStatus("提示: 开始数据初始化");
      else if (m.WParam == 1)
        SetStatus("提示: 初始化期权数据");
      m.Result = 0;
      return;
    case WM_NCPAINT:
      PaintFrame();
      m.Result = 0;
      return;
    default:
      break;
  }
  TForm::Dispatch(Message);
}
