// The alarm editor: its controls filled from an alarm, the check boxes, the
// checks of OK, the file chooser, the test play and its play symbol; and the
// opening protocol every caller shares, run through the modal loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FileDialogs.h"
#include "settings/Alarmodi/AlarmEditor.h"
#include "settings/Alarmodi/ModifyAlert.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/ViewFlags.h"

namespace modifyalerttest {
namespace {

using namespace alarmtest;

// Later posts its queued actions under this message id, so each action runs only when a message
// loop dispatches it, here the editor's modal loop.
constexpr UINT kRunAction = WM_APP + 73;

// Each test gets the standard markets, a ring.wav under Zenk/snd that the editor can find, and
// cleared modal and key-router flags. Editors made by the opening protocol are owned by owner.
// Message boxes are recorded by boxes, and any engine plays only into plays.
class ModifyAlertTest : public AlarmFixture {
 protected:
  void SetUp() override {
    AlarmFixture::SetUp();
    // Only the file's existence matters: the content is a bare "RIFF", yet "..\\snd\\ring.wav"
    // counts as an existing sound in OkChecks and TestPlay, while "..\\snd\\gone.wav" does not.
    tree.Write("Zenk/snd/ring.wav", "RIFF");
    // Both flags start down, so a test can tell that the protocol raised them while the editor was
    // open and lowered them again afterwards.
    KeyRouterPaused = ModalDialogOpen = false;
  }
  // The pending messages are processed and later is stopped first, so no posted action outlives
  // the test. AlarmEngine is cleared because tests point it at engines local to the test body.
  void TearDown() override {
    Application->ProcessMessages();
    later.Stop();
    AlarmEngine = nullptr;
    AlarmFixture::TearDown();
  }

  // Market 1, index 1: the instrument whose editor title EditorTitles expects as "copper(cu1509)".
  static STKPTR Copper() { return Instrument(1, 1); }

  // The editor the protocol made, owned by owner.
  TModifyAlert *Shown() {
    for (int i = 0; i < owner.ComponentCount(); ++i) {
      if (auto *f = dynamic_cast<TModifyAlert *>(owner.Components[i])) return f;
    }
    ADD_FAILURE() << "no editor";
    return nullptr;
  }
  // Runs the action on the editor inside its modal loop.
  void Later(std::function<void(TModifyAlert *)> action) {
    later.Post(nullptr, [this, action] {
      TModifyAlert *d = Shown();
      if (d != nullptr) action(d);
    });
  }
  // The limits of an alarm as text, "-" for unset.
  static std::string Limits(const AlarmData &a) {
    std::string text;
    for (float v : {a.upper, a.lower, a.lastVolume, a.volume, a.amountOrOpenInt}) {
      char one[48];
      // With the "- " format the value argument is ignored; "%g" drops trailing zeros, so 4900.5
      // prints as "4900.5" and 5100 as "5100".
      std::snprintf(one, sizeof one, LimitSet(v) ? "%g " : "- ", static_cast<double>(v));
      text += one;
    }
    return text;
  }
  // Index i here and in Boxes pairs the check box with the edit it switches, in the same order as
  // Limits.
  static std::vector<TXPPriceEdit *> Edits(TModifyAlert &d) {
    return {d.Edit_Up, d.Edit_Low, d.Edit_CurVol, d.Edit_Vol, d.Edit_Amount};
  }
  static std::vector<TXPCheckBox *> Boxes(TModifyAlert &d) {
    return {d.CheckBox1, d.CheckBox2, d.CheckBox3, d.CheckBox4, d.CheckBox5};
  }

  RecordedPlays plays;
  TComponent owner{nullptr};
  dialogtest::LaterActions later{kRunAction};
  dialogtest::MessageBoxRecorder boxes;
};

TEST_F(ModifyAlertTest, FormControls) {
  const AlarmData a = Alarm(Copper());
  TModifyAlert d(nullptr, &a);
  EXPECT_EQ(d.Caption(), "修改预警条件");
  EXPECT_EQ(d.BorderStyle(), bsSingle);
  EXPECT_EQ(d.Position, poScreenCenter);
  EXPECT_EQ(d.Font()->Name(), "宋体");
  EXPECT_EQ(d.Label5->Font()->Height(), -20);
  const char *captions[] = {"价格上限", "价格下限", "现手上限", "成交量上限", "持仓（金额）上限"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Boxes(d)[i]->Caption(), captions[i]);
    EXPECT_FALSE(Boxes(d)[i]->Checked());
    EXPECT_FALSE(Edits(d)[i]->Enabled());
    EXPECT_EQ(Edits(d)[i]->Text(), "");
  }
  EXPECT_EQ(d.Label1->Caption(), "预警声音（如不填则播放默认提示音）:");
  EXPECT_EQ(d.XPEdit1->Text(), "");
  EXPECT_EQ(d.XPButton2->Width(), 22);
  EXPECT_EQ(d.XPButton2->Height(), 22);
  EXPECT_EQ(d.XPButton2->Caption(), "");
  EXPECT_EQ(d.XPButton1->Caption(), "浏览...");
  EXPECT_EQ(d.Button1->Caption(), "确定");
  EXPECT_TRUE(d.Button1->Default());
  EXPECT_EQ(d.Button1->ModalResult, mrOk);
  EXPECT_EQ(d.Button2->Caption(), "取消");
  EXPECT_TRUE(d.Button2->Cancel);
  EXPECT_EQ(d.Button2->ModalResult, mrCancel);
  // No two controls overlap, and all lie inside the client area.
  for (int i = 0; i < d.ControlCount; ++i) {
    TControl *p = d.Controls[i];
    EXPECT_LE(p->Left + p->Width, d.ClientWidth());
    EXPECT_LE(p->Top + p->Height, d.ClientHeight());
    for (int j = i + 1; j < d.ControlCount; ++j) {
      TControl *q = d.Controls[j];
      // Two rectangles are apart when one lies wholly to the left of, right of, above or below the
      // other; shared edges count as apart.
      const bool apart = p->Left + p->Width <= q->Left || q->Left + q->Width <= p->Left ||
                         p->Top + p->Height <= q->Top || q->Top + q->Height <= p->Top;
      EXPECT_TRUE(apart) << i << " " << j;
    }
  }
}

// The price divisor sets the decimals of the two price edits only: 100 shows 3.5 as "3.50", and 10
// shows it as "3.5". The volume edits show whole numbers whatever the divisor, so 1500.4 becomes
// "1500". A limit of 0 is set, while NaN leaves the box clear.
TEST_F(ModifyAlertTest, ControlsFromTheAlarm) {
  struct Case {
    uint32_t divisor;
    float limits[5];
    const char *sound;
    const char *texts[5];  // "" with the box clear and the edit disabled
  } cases[] = {
      {100, {kUnset, 3.5f, kUnset, kUnset, kUnset}, "", {"", "3.50", "", "", ""}},
      {10, {12.3f, 3.5f, kUnset, kUnset, kUnset}, "", {"12.3", "3.5", "", "", ""}},
      {1000, {kUnset, kUnset, 20, 1500.4f, 3e6f}, "..\\snd\\ring.wav", {"", "", "20", "1500", "3000000"}},
      {100, {0, kUnset, kUnset, kUnset, 0}, "x.wav", {"0.00", "", "", "", "0"}},
  };
  StkNameRecord *name = Copper().GetNameRecord();
  ASSERT_NE(name, nullptr);
  // The name record is shared market data, so its divisor is restored after the cases.
  const uint32_t divisor = name->priceDivisor;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.divisor);
    name->priceDivisor = c.divisor;
    AlarmData a = Alarm(Copper());
    float *fields[] = {&a.upper, &a.lower, &a.lastVolume, &a.volume, &a.amountOrOpenInt};
    for (int i = 0; i < 5; ++i) *fields[i] = c.limits[i];
    std::strcpy(a.sound, c.sound);
    TModifyAlert d(nullptr, &a);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      // An expected text of "" stands for an unset limit: the box is clear and the edit is
      // disabled.
      const bool set = c.texts[i][0] != '\0';
      EXPECT_EQ(Edits(d)[i]->Text(), c.texts[i]);
      EXPECT_EQ(Edits(d)[i]->Enabled(), set);
      EXPECT_EQ(Boxes(d)[i]->Checked(), set);
    }
    EXPECT_EQ(d.XPEdit1->Text(), c.sound);
  }
  name->priceDivisor = divisor;
}

TEST_F(ModifyAlertTest, CheckBoxesSwitchTheirEdits) {
  // Upper and lower are set, so two boxes start checked. The loop checks each box first anyway, so
  // every edit starts enabled.
  AlarmData a = Alarm(Copper(), 5000, 4000);
  TModifyAlert d(nullptr, &a);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    TXPCheckBox *box = Boxes(d)[i];
    TXPPriceEdit *edit = Edits(d)[i];
    box->Checked = true;
    EXPECT_TRUE(edit->Enabled());
    edit->Text = "77";
    // Clearing a box empties its edit, so the typed "77" is not seen again when the box is checked
    // once more.
    box->Checked = false;
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->Enabled());
    box->Checked = true;
    EXPECT_TRUE(edit->Enabled());
    EXPECT_EQ(edit->Text(), "");
  }
}

TEST_F(ModifyAlertTest, LimitTexts) {
  struct Case {
    const char *text;
    float limit;  // NaN: unset
  } cases[] = {
      {"", kUnset},
      {"   ", kUnset},
      {"  12.5  ", 12.5f},
      {"abc", 0},
      {"7.5xyz", 7.5f},
      {"-3", -3},
      // 40 digits: 31 of them converted, still a finite float.
      {"9999999999999999999999999999999999999999", static_cast<float>(std::atof(std::string(31, '9').c_str()))},
      {"   1234567890123456789012345678901234", static_cast<float>(std::atof("1234567890123456789012345678901"))},
  };
  // Blank text is unset, while unreadable text reads as 0. Trailing junk is ignored, as in
  // "7.5xyz". Leading spaces do not count toward the 31 digits converted.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const float got = AlarmLimitFromText(c.text);
    if (std::isnan(c.limit)) {
      // Unset is judged through LimitSet, not by a particular NaN value.
      EXPECT_FALSE(LimitSet(got));
    } else {
      EXPECT_EQ(got, c.limit);
      EXPECT_TRUE(std::isfinite(got));
    }
  }
}

// OK refuses when no box holds a limit. A box that is ticked but empty or blank does not count. A
// missing sound asks a question: Yes keeps the dialog open to pick again, and No accepts the alarm
// with the sound cleared. The expected texts include their trailing spaces.
TEST_F(ModifyAlertTest, OkChecks) {
  const std::string missing = "..\\snd\\gone.wav";
  const std::string question = "指定的报警声音“" + missing + "”不存在或路径太深，是否重新指定？  ";
  struct Case {
    const char *name;
    const char *texts[5];  // null: the box left clear
    std::string sound;
    int answer;            // to the sound question
    bool stays;            // the dialog stays open after 确定
    std::string box;       // the box shown, "" for none
    std::string limits;    // after OK
    std::string soundAfter;
  } cases[] = {
      {"no limit", {nullptr, nullptr, nullptr, nullptr, nullptr}, "", IDOK, true, "必须设定至少一项报警条件。  ", "", ""},
      {"ticked but empty", {"", " ", nullptr, nullptr, nullptr}, "", IDOK, true, "必须设定至少一项报警条件。  ", "", ""},
      {"upper only", {"5100", nullptr, nullptr, nullptr, nullptr}, "", IDOK, false, "", "5100 - - - - ", ""},
      {"all five", {"5100", "4900.5", "10", "2000", "30000"}, "", IDOK, false, "", "5100 4900.5 10 2000 30000 ", ""},
      {"existing sound kept", {nullptr, "4900", nullptr, nullptr, nullptr}, "..\\snd\\ring.wav", IDOK, false, "",
       "- 4900 - - - ", "..\\snd\\ring.wav"},
      {"missing sound, No", {nullptr, nullptr, "3", nullptr, nullptr}, missing, IDNO, false, question,
       "- - 3 - - ", ""},
      {"missing sound, Yes", {nullptr, nullptr, "3", nullptr, nullptr}, missing, IDYES, true, question, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.boxes.clear();
    boxes.answer = c.answer;
    // The alarm starts with other limits and "old.wav", so each accepted case shows that every
    // field was rewritten from the controls.
    AlarmData a = Alarm(Copper(), 1, 2);
    std::strcpy(a.sound, "old.wav");
    const AlarmData before = a;
    // EditAlarm shows nothing without an engine, so each case installs a fresh one that records
    // rather than plays.
    TAlarm engine(window.Handle(), RecordingPlayer(&plays));
    AlarmEngine = &engine;
    int modalAfterOk = -1;
    Later([&](TModifyAlert *d) {
      for (int i = 0; i < 5; ++i) {
        Boxes(*d)[i]->Checked = c.texts[i] != nullptr;
        if (c.texts[i] != nullptr) Edits(*d)[i]->Text = c.texts[i];
      }
      d->XPEdit1->Text = c.sound;
      d->Button1->Click();
      // ModalResult is still mrNone when OK was refused. Cancel then closes the dialog so that
      // EditAlarm can return.
      modalAfterOk = d->ModalResult;
      if (modalAfterOk == mrNone) d->Button2->Click();
    });
    const bool ok = EditAlarm(&owner, Copper(), &a);
    AlarmEngine = nullptr;
    // Removes the alarm file, so the next case's engine starts without one.
    ForgetAlarmFile();
    EXPECT_EQ(modalAfterOk == mrNone, c.stays);
    EXPECT_EQ(ok, !c.stays);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.box);
      // The missing-limit message is the only error box; the sound question is a Yes/No warning.
      const bool error = c.box == "必须设定至少一项报警条件。  ";
      EXPECT_EQ(boxes.boxes[0].caption, error ? "错误" : "提示");
      EXPECT_EQ(boxes.boxes[0].type,
                error ? (MB_OK | MB_ICONERROR | MB_TOPMOST) : (MB_YESNO | MB_ICONWARNING | MB_TOPMOST));
    }
    if (c.stays) {
      // Cancel afterwards: the caller's alarm as it was.
      EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);
    } else {
      EXPECT_EQ(Limits(a), c.limits);
      EXPECT_EQ(std::string(a.sound), c.soundAfter);
      // The path is filled with zeros after its end.
      for (size_t i = c.soundAfter.size(); i < sizeof a.sound; ++i) ASSERT_EQ(a.sound[i], '\0') << i;
    }
    // Editing an alarm that the caller passed in never adds it to the engine.
    EXPECT_EQ(engine.Alarms().GetCount(), 0);
  }
}

TEST_F(ModifyAlertTest, BrowseAsksForAWaveFile) {
  struct Case {
    const char *start;
    bool chosen;
    const char *after;
  } cases[] = {
      {"", true, "..\\snd\\ring.wav"},
      {"..\\snd\\old.wav", false, "..\\snd\\old.wav"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    TFileChooserRequest seen;
    // The sink stands in for the system file dialog. It records the request, offers ring.wav, and
    // returns whether the user chose it. The previous sink is restored once the click is done.
    TFileChooserSink previous = SetFileChooserSink([&](TFileChooserRequest &request, AnsiString &chosen) {
      seen = request;
      chosen = "..\\snd\\ring.wav";
      return c.chosen;
    });
    const AlarmData a = Alarm(Copper(), 5);
    TModifyAlert d(nullptr, &a);
    d.XPEdit1->Text = c.start;
    d.XPButton1->Click();
    SetFileChooserSink(previous);
    EXPECT_EQ(seen.title, "选择预警声音");
    EXPECT_FALSE(seen.save);
    // The chooser opens on whatever the edit held when Browse was pressed. If it is cancelled,
    // that text stays.
    EXPECT_EQ(seen.file, c.start);
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].first, "声音波形文件(*.wav)");
    EXPECT_EQ(seen.filters[0].second, "*.wav");
    EXPECT_EQ(seen.filterIndex, 0);
    EXPECT_NE(seen.flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_NE(seen.flags & OFN_NOCHANGEDIR, 0u);
    EXPECT_NE(seen.flags & OFN_HIDEREADONLY, 0u);
    EXPECT_EQ(d.XPEdit1->Text(), c.after);
  }
}

// An empty path plays ".\\Alarm.wav", and an existing path plays as typed. A missing file plays
// nothing and shows a single warning box.
TEST_F(ModifyAlertTest, TestPlay) {
  struct Case {
    const char *path;
    const char *played;  // null: nothing plays, a warning instead
  } cases[] = {
      {"", ".\\Alarm.wav"},
      {"..\\snd\\ring.wav", "..\\snd\\ring.wav"},
      {"..\\snd\\gone.wav", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    boxes.boxes.clear();
    const AlarmData a = Alarm(Copper(), 5);
    TModifyAlert d(nullptr, &a);
    std::vector<std::string> played;
    // Replaces the real player, so the test sees only the path the button asked for.
    d.PlaySoundFile = [&](const char *path) { played.push_back(path); };
    d.XPEdit1->Text = c.path;
    d.XPButton2->Click();
    if (c.played != nullptr) {
      EXPECT_EQ(played, std::vector<std::string>{c.played});
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      EXPECT_TRUE(played.empty());
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "指定的报警声音不存在。  ");
      EXPECT_EQ(boxes.boxes[0].caption, "提示");
      EXPECT_EQ(boxes.boxes[0].type, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    }
  }
}

// The play symbol is drawn by a static function into a white 22 by 22 memory bitmap, with the
// caption rectangle inset by 4. Its left edge lies on column 6 from row 6 to row 16, and its point
// is at row 11.
TEST_F(ModifyAlertTest, PlaySymbolPixels) {
  // '#' black, '.' the white ground, on the 22 x 22 face.
  const char *const picture[] = {
      "......................",  //
      "......................",  //
      "......................",  //
      "......................",  //
      "......................",  //
      "......................",  //
      "......#...............",  // 6
      "......###.............",  // 7
      "......#####...........",  // 8
      "......#######.........",  // 9
      "......#########.......",  // 10
      "......##########......",  // 11
      "......#########.......",  // 12
      "......#######.........",  // 13
      "......#####...........",  // 14
      "......###.............",  // 15
      "......#...............",  // 16
      "......................",  //
      "......................",  //
      "......................",  //
      "......................",  //
      "......................",  //
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 22, 22);
  // The screen DC is only needed to create the compatible DC and bitmap, so it is released at
  // once.
  ReleaseDC(nullptr, screen);
  // The old bitmap is kept so it can be selected back before the test bitmap and DC are deleted.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  RECT all{0, 0, 22, 22};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT caption{4, 4, 18, 18};
  TModifyAlert::XPButton2DrawCaption(nullptr, dc, &caption);
  for (int y = 0; y < 22; ++y) {
    std::string row;
    for (int x = 0; x < 22; ++x) row += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
    EXPECT_EQ(row, picture[y]) << "row " << y;
  }
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteDC(dc);
}

TEST_F(ModifyAlertTest, EditorTitles) {
  StkNameRecord *copper = Copper().GetNameRecord();
  ASSERT_NE(copper, nullptr);
  StkNameRecord ampersand = *copper;
  // A literal "&" has to be doubled in a caption, otherwise it would mark an accelerator; the
  // title therefore expects "A&&B".
  std::strcpy(ampersand.name, "A&B");
  struct Case {
    const StkNameRecord *name;
    const char *title;
  } cases[] = {
      {copper, "copper(cu1509)"},
      {&ampersand, "A&&B(cu1509)"},
      {Instrument(3, 8).GetNameRecord(), "K110"},
      {Instrument(3, 9).GetNameRecord(), "K111"},
      {Instrument(3, 10).GetNameRecord(), "K112"},
      {Instrument(3, 11).GetNameRecord(), "K211"},
      {Instrument(3, 3).GetNameRecord(), "kind(K120)"},
      {Instrument(3, 0).GetNameRecord(), "kind(K1)"},
      {Instrument(1, 2).GetNameRecord(), "cu1509C50000"},
  };
  // For each record, the title should match the one in its row of the table.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NE(c.name, nullptr);
    EXPECT_EQ(AlarmEditorTitle(*c.name), c.title);
  }
}

// With no engine, EditAlarm fails even when given an alarm. With an engine, an index that has no
// name record fails too. Neither case creates an editor, adds an alarm or raises a flag.
TEST_F(ModifyAlertTest, NothingShownWithoutEngineOrName) {
  AlarmData a = Alarm(Copper(), 5);
  EXPECT_FALSE(EditAlarm(&owner, Copper(), nullptr));
  EXPECT_FALSE(EditAlarm(&owner, Copper(), &a));
  TAlarm engine(window.Handle(), RecordingPlayer(&plays));
  AlarmEngine = &engine;
  EXPECT_FALSE(EditAlarm(&owner, Instrument(1, 999), nullptr));
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(engine.Alarms().GetCount(), 0);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
}

// A null alarm asks for a new one. While the editor is open both flags are up. Afterwards the new
// alarm is in the engine with no trigger bits, the callback got index 0, and exactly one rebuild
// message was posted.
TEST_F(ModifyAlertTest, NewAlarmGoesToTheEngine) {
  TAlarm engine(window.Handle(), RecordingPlayer(&plays));
  AlarmEngine = &engine;
  window.Take();
  bool flagsUp = false;
  std::string title;
  Later([&](TModifyAlert *d) {
    // Read inside the modal loop, so it proves that the flags are up while the editor is shown.
    flagsUp = KeyRouterPaused && ModalDialogOpen;
    title = d->Label5->Caption();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Boxes(*d)[i]->Checked());
    d->CheckBox1->Checked = true;
    d->Edit_Up->Text = "5123";
    d->Button1->Click();
  });
  std::vector<int> added;
  EXPECT_TRUE(EditAlarm(&owner, Copper(), nullptr, [&](int index) {
    added.push_back(index);
    EXPECT_TRUE(window.Take().empty());  // the list refreshes before 2626
  }));
  EXPECT_TRUE(flagsUp);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(title, "copper(cu1509)");
  EXPECT_EQ(added, std::vector<int>{0});
  ASSERT_EQ(engine.Alarms().GetCount(), 1);
  const AlarmData got = engine.Alarms().GetAt(0);
  EXPECT_EQ(got.instrument, Copper());
  EXPECT_EQ(Limits(got), "5123 - - - - ");
  EXPECT_EQ(got.triggered, 0u);
  EXPECT_EQ(window.Take(), std::vector<UINT>{kMsgRebuildSubscription});
  // Zero components means the protocol freed its editor before returning.
  EXPECT_EQ(owner.ComponentCount(), 0);  // the editor is gone
}

// A caller's alarm is changed in place only. Neither the engine, nor the callback, nor the window
// hears of it.
TEST_F(ModifyAlertTest, ChangedAlarmGoesBackToTheCaller) {
  TAlarm engine(window.Handle(), RecordingPlayer(&plays));
  AlarmEngine = &engine;
  window.Take();
  AlarmData a = Alarm(Copper(), kUnset, 3.5f);
  a.triggered = kAlarmLower;
  a.triggerTime.wHour = 10;
  Later([&](TModifyAlert *d) {
    EXPECT_EQ(d->Edit_Low->Text(), "3.50");
    if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') {
      std::filesystem::create_directories(dir);
      // Lets the editor paint before it is captured; the capture happens only when the artifact
      // directory variable is set.
      Application->ProcessMessages();
      EXPECT_TRUE(CaptureWindowToPng(d->Handle, (std::filesystem::path(dir) / "modify-alert.png").string()));
    }
    d->CheckBox2->Checked = false;
    d->CheckBox4->Checked = true;
    d->Edit_Vol->Text = "900";
    d->Button1->Click();
  });
  bool called = false;
  EXPECT_TRUE(EditAlarm(&owner, Copper(), &a, [&](int) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(Limits(a), "- - - 900 - ");
  // The trigger marks are the caller's to clear.
  EXPECT_EQ(a.triggered, kAlarmLower);
  EXPECT_EQ(a.triggerTime.wHour, 10);
  EXPECT_EQ(engine.Alarms().GetCount(), 0);
  EXPECT_TRUE(window.Take().empty());
}

// Cancel adds nothing. With the list full, OK also adds nothing, and it shows no box and posts no
// message.
TEST_F(ModifyAlertTest, CancelAndFullListChangeNothing) {
  TAlarm engine(window.Handle(), RecordingPlayer(&plays));
  AlarmEngine = &engine;
  Later([](TModifyAlert *d) {
    d->CheckBox1->Checked = true;
    d->Edit_Up->Text = "1";
    d->Button2->Click();
  });
  EXPECT_FALSE(EditAlarm(&owner, Copper(), nullptr));
  EXPECT_EQ(engine.Alarms().GetCount(), 0);

  // Add returns the new index, or a negative number once it is refused, so every one of the
  // kMaxAlarms adds must succeed.
  for (int i = 0; i < kMaxAlarms; ++i) ASSERT_GE(engine.Add(Alarm(Copper(), 1)), 0);
  window.Take();
  Later([](TModifyAlert *d) {
    d->CheckBox1->Checked = true;
    d->Edit_Up->Text = "1";
    d->Button1->Click();
  });
  boxes.boxes.clear();
  EXPECT_FALSE(EditAlarm(&owner, Copper(), nullptr));
  EXPECT_EQ(engine.Alarms().GetCount(), kMaxAlarms);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(window.Take().empty());
  // The local engine is about to go, so the global pointer and its saved file go with it.
  AlarmEngine = nullptr;
  ForgetAlarmFile();
}

}  // namespace
}  // namespace modifyalerttest
