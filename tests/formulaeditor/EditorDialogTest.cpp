// The editor as its callers meet it: an indicator loaded and copied out
// after OK with the flags it does not show kept, the checks of OK on a new
// indicator's name, the typing help (function templates, colours), the help
// page and the context menu; through the opener the callers share and a
// real formula store in a private program tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/dialogs/Indexeditor/FunctionTemplates.h"
#include "formula/dialogs/Indexeditor/IndexEditorOpen.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/WindowCapture.h"
#include "tests/formulaeditor/EditorTestSupport.h"

namespace editordialogtest {
namespace {

using namespace editortest;

// A colour dialog that answers with a colour instead of showing its form.
class AnsweringColorDialog : public TColorDialog {
 public:
  // Stands in for the colour dialog: Execute counts its runs, records ModalDialogFlag while it
  // runs, and sets Color only when it answers OK.
  AnsweringColorDialog(TComponent *owner, bool ok, TColor answer) : TColorDialog(owner), ok_(ok), answer_(answer) {}
  bool Execute() override {
    ++runs;
    sawFlag = ModalDialogFlag;
    if (ok_) Color = answer_;
    return ok_;
  }
  int runs = 0;
  uint8_t sawFlag = 0;

 private:
  bool ok_;
  TColor answer_;
};

class EditorDialogTest : public EditorFixture {
 protected:
  // A group "常用" in the store holding the indicators.
  CZkIndexGroup *Group() {
    // Finds the group or creates it once, so every AddIndex call puts its indicator into the same
    // store group.
    if (CZkIndexGroup *g = store.FindGroup("常用")) return g;
    CZkIndexGroup *g = storetest::MakeGroup("常用");
    store.AddGroup(g);
    return g;
  }
  CZkIndex *AddIndex(const char *name, const char *formula, uint32_t flags, const char *password = "") {
    CZkIndex *index = storetest::MakeIndex(name, formula, flags, password);
    Group()->AddIndex(index);
    return index;
  }
  // Replaces the form's own colour dialog; the new one is owned by the form, which frees it
  // together with the form.
  static AnsweringColorDialog *AnswerColors(TIndexEditorDlg &d, bool ok, TColor answer) {
    delete d.ColorDialog1;
    auto *dialog = new AnsweringColorDialog(&d, ok, answer);
    d.ColorDialog1 = dialog;
    return dialog;
  }
};

// Defaults: the lock edit is disabled, greyed with clBtnFace and masked; the first kind is chosen;
// the formula editor shows and the usage memo is hidden; the grid has a heading row plus 16
// numbered parameter rows.
TEST_F(EditorDialogTest, ANewEditorStartsEmpty) {
  auto d = NewEditor();
  EXPECT_EQ(d->Caption(), "指标编辑器");
  EXPECT_EQ(d->ClientWidth(), 650);
  EXPECT_EQ(d->ClientHeight(), 459);
  EXPECT_TRUE(d->Edit1->Enabled());
  EXPECT_FALSE(d->Edit3->Enabled());
  EXPECT_EQ(d->Edit3->Color(), clBtnFace);
  EXPECT_EQ(d->Edit3->PasswordChar(), '*');
  EXPECT_EQ(AnsiString(d->Label3->Caption()), "仅为编辑锁，不加密");
  EXPECT_TRUE(d->RadioButton1->Checked());
  EXPECT_FALSE(d->CheckBox2->Visible());
  EXPECT_TRUE(d->RichEdit1->Visible());
  EXPECT_FALSE(d->Memo1->Visible());
  const char *headings[] = {" 参数", " 名称", " 最小值", " 最大值", " 缺省值"};
  const int widths[] = {35, 48, 48, 48, 48};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(std::string(d->StringGrid1->Cells[c][0]), headings[c]);
    EXPECT_EQ(static_cast<int>(d->StringGrid1->ColWidths[c]), widths[c]);
  }
  EXPECT_EQ(std::string(d->StringGrid1->Cells[0][1]), "   1");
  EXPECT_EQ(std::string(d->StringGrid1->Cells[0][16]), "  16");
  EXPECT_EQ(d->StringGrid1->RowCount(), 17);
}

TEST_F(EditorDialogTest, LoadingShowsTheIndicatorWithItsNameFixed) {
  struct Case {
    uint32_t flags;
    int radio;  // 1, 2 or 3
    bool relativeShown;
    bool relativeTicked;
  };
  const Case cases[] = {
      {0, 1, false, false}, {2, 3, false, false}, {1, 2, true, false}, {1 | kIndexRelative, 2, true, true},
      {2 | kIndexRelative, 3, false, false}};
  for (const Case &c : cases) {
    char name[16];
    // A distinct name for each case keeps the indicators apart in the one group.
    std::snprintf(name, sizeof name, "L%u", c.flags);
    // kIndexProtected with a password ticks the lock box and enables the lock edit in clWindow.
    CZkIndex *index = AddIndex(name, "MA(C,N)", c.flags | kIndexProtected, "Lock");
    auto d = NewEditor();
    d->LoadIndex(*index);
    EXPECT_EQ(std::string(AnsiString(d->Edit1->Text)), index->name);
    // The name of a loaded indicator can't be changed.
    EXPECT_FALSE(d->Edit1->Enabled());
    EXPECT_EQ(std::string(AnsiString(d->Edit3->Text)), "Lock");
    EXPECT_TRUE(d->CheckBox1->Checked());
    EXPECT_TRUE(d->Edit3->Enabled());
    EXPECT_EQ(d->Edit3->Color(), clWindow);
    EXPECT_EQ(std::string(AnsiString(d->Edit2->Text)), index->description);
    TXPRadioButton *radios[] = {d->RadioButton1, d->RadioButton2, d->RadioButton3};
    EXPECT_TRUE(radios[c.radio - 1]->Checked()) << c.flags;
    EXPECT_EQ(d->CheckBox2->Visible(), c.relativeShown) << c.flags;
    EXPECT_EQ(d->CheckBox2->Checked(), c.relativeTicked) << c.flags;
    EXPECT_EQ(std::string(d->StringGrid1->Cells[1][1]), "N");
    EXPECT_EQ(std::string(d->StringGrid1->Cells[3][1]), "100");
    EXPECT_EQ(Formula(*d), index->FormulaText());
    // The usage text that the store helper gives the indicator appears in the memo.
    EXPECT_EQ(std::string(AnsiString(d->Memo1->Text)), "用法: 参数 N");
  }
}

TEST_F(EditorDialogTest, TheKindButtonsShowTheRelativeBoxForAnOverlayOnly) {
  auto d = NewEditor();
  // The relative box appears for the second kind; switching to the third both hides and unticks
  // it.
  d->RadioButton2->Checked = true;
  EXPECT_TRUE(d->CheckBox2->Visible());
  d->CheckBox2->Checked = true;
  d->RadioButton3->Checked = true;
  EXPECT_FALSE(d->CheckBox2->Visible());
  EXPECT_FALSE(d->CheckBox2->Checked());
  d->TabControl1->TabIndex = 1;
  // The change handler is called directly after setting TabIndex; tab 1 swaps the formula editor
  // for the usage memo.
  d->TabControl1Change(d->TabControl1);
  EXPECT_FALSE(d->RichEdit1->Visible());
  EXPECT_TRUE(d->Memo1->Visible());
}

TEST_F(EditorDialogTest, OkChecksTheNameOfANewIndicator) {
  AddIndex("MyMa", "MA(C,N)", 0);
  struct Case {
    const char *name;
    const char *box;  // null: accepted
  };
  // The name check ignores case, so "MYMA" and "mYmA" both clash with the stored "MyMa"; an empty
  // name is refused as well.
  const Case cases[] = {
      {"", "请指定指标的名称。  "},
      {"MYMA", "指标名称已被占用，请使用其它名称。  "},
      {"mYmA", "指标名称已被占用，请使用其它名称。  "},
      {"NEWMA", nullptr},
  };
  for (const Case &c : cases) {
    boxes.clear();
    auto d = NewEditor();
    d->Edit1->Text = c.name;
    d->RichEdit1->Text = "MA(C,5)";
    // Reset so that only the click decides the result.
    d->ModalResult = mrNone;
    d->Button1->Click();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      EXPECT_EQ(d->ModalResult(), mrOk) << c.name;
      EXPECT_STREQ(d->WorkIndex.name, c.name);
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, "错误");
    // Each refusal is a topmost warning box captioned 错误, and the dialog stays open.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_NE(boxes[0].type & MB_TOPMOST, 0u);
    EXPECT_EQ(d->ModalResult(), mrNone) << c.name;
  }
}

TEST_F(EditorDialogTest, OkKeepsTheDialogOpenAfterACompileError) {
  auto d = NewEditor();
  d->Edit1->Text = "BAD";
  // An unclosed parenthesis makes the compile fail: the status line shows the error and not the
  // pass text, and OK doesn't close.
  d->RichEdit1->Text = "MA(C,5";
  d->Button1->Click();
  EXPECT_EQ(d->ModalResult(), mrNone);
  EXPECT_FALSE(Status(*d).empty());
  EXPECT_NE(Status(*d), "测试通过。");
}

TEST_F(EditorDialogTest, OkCopiesWhatTheDialogShows) {
  // Kind 1, locked and relative; the dialog then changes the description, clears the lock and
  // picks the first kind.
  CZkIndex *index = AddIndex("COPY", "MA(C,N)", 1 | kIndexProtected | kIndexRelative, "Lock");
  auto d = NewEditor();
  d->LoadIndex(*index);
  d->Edit2->Text = "新的说明";
  d->CheckBox1->Checked = false;
  d->RadioButton1->Checked = true;
  d->Memo1->Text = "";
  d->RichEdit1->Text = "x:ma(c,n);";
  d->Button1->Click();
  ASSERT_EQ(d->ModalResult, mrOk);
  EXPECT_STREQ(d->WorkIndex.name, "COPY");
  EXPECT_STREQ(d->WorkIndex.description, "新的说明");
  // With the lock box clear, both the password and kIndexProtected are dropped even though the
  // lock edit kept "Lock".
  EXPECT_STREQ(d->WorkIndex.password, "") << "no lock when the box is clear";
  EXPECT_EQ(d->WorkIndex.flags & (kIndexKindMask | kIndexProtected), 0u);
  EXPECT_NE(d->WorkIndex.flags & kIndexRelative, 0u) << "kept as loaded for a sub-chart";
  // The work copy holds the compiled text, upper-cased and ending in ';', not the typed text.
  EXPECT_STREQ(d->WorkIndex.FormulaText(), "X:MA(C,N);") << "the compiled text";
  EXPECT_TRUE(d->WorkIndex.usage == nullptr || d->WorkIndex.usage[0] == '\0') << "an emptied usage text";
}

// A system indicator whose test failed once stays a system indicator: the
// editor restores the flags it does not show, and the store writes it to
// the system file.
TEST_F(EditorDialogTest, ASystemIndicatorStaysSystemAfterAFailedTest) {
  // kIndexSystem together with a bit that the dialog has no control for; both must survive the
  // edit.
  CZkIndex *stored = AddIndex("SYSMA", "MA(C,N)", kIndexSystem | 0x100);
  AddIndex("USERMA", "MA(C,N)", 0);
  ASSERT_TRUE(store.Save());
  bool failedFirst = false;
  // Runs once EditIndexFormula has shown the editor: the first OK fails to compile and leaves the
  // work copy's flags at 0, and the second OK succeeds.
  Later([&] {
    auto *d = ShownForm<TIndexEditorDlg>();
    if (d == nullptr) return;
    d->RichEdit1->Text = "SYSMA:MA(C,N";
    d->Button1->Click();
    failedFirst = d->ModalResult == mrNone && d->WorkIndex.flags == 0;
    d->RichEdit1->Text = "SYSMA:MA(C,N)*2;";
    d->Button1->Click();
  });
  CZkIndex edited;
  // True after OK, with the result in `edited`; the flags are the stored ones again in spite of
  // the empty work copy in between.
  ASSERT_TRUE(EditIndexFormula(nullptr, stored, edited, store));
  EXPECT_TRUE(failedFirst) << "the failed compile emptied the work copy";
  EXPECT_EQ(edited.flags, kIndexSystem | 0x100u);
  // The group link is kept across Assign so the stored indicator stays chained in its group before
  // saving.
  CZkIndex *chain = stored->next;
  stored->Assign(edited);
  stored->next = chain;
  ASSERT_TRUE(store.Save());

  CZkIndexManager systemOnly;
  // Pointed at the system file and a user file that was never written, the manager sees only what
  // the store routed to the system file: SYSMA with its new formula, but not USERMA.
  systemOnly.SetFilePaths(tree.dir.File("cfg/ZkIndexS.dat").c_str(), tree.dir.File("user/none.dat").c_str());
  systemOnly.Load();
  const CZkIndex *reread = systemOnly.FindIndex("SYSMA");
  ASSERT_NE(reread, nullptr) << "in the system file";
  EXPECT_NE(reread->flags & kIndexSystem, 0u);
  EXPECT_STREQ(reread->FormulaText(), "SYSMA:MA(C,N)*2;");
  EXPECT_EQ(systemOnly.FindIndex("USERMA"), nullptr);
}

TEST_F(EditorDialogTest, CancelLeavesTheResultUntouched) {
  CZkIndex *stored = AddIndex("KEEP", "MA(C,N)", 0);
  uint8_t flagInside = 0;
  Later([&] {
    // ModalDialogFlag is 1 while the editor is shown and is back at 0 after EditIndexFormula
    // returns.
    flagInside = ModalDialogFlag;
    if (auto *d = ShownForm<TIndexEditorDlg>()) d->Button2->Click();
  });
  CZkIndex edited;
  std::strcpy(edited.name, "UNTOUCHED");
  // Cancel returns false and leaves `edited` as it was.
  EXPECT_FALSE(EditIndexFormula(nullptr, stored, edited, store));
  EXPECT_EQ(flagInside, 1);
  EXPECT_EQ(ModalDialogFlag, 0);
  EXPECT_STREQ(edited.name, "UNTOUCHED");
}

TEST_F(EditorDialogTest, ANewIndicatorComesOutComplete) {
  Later([&] {
    auto *d = ShownForm<TIndexEditorDlg>();
    if (d == nullptr) return;
    d->Edit1->Text = "MYMA";
    d->Edit2->Text = "我的均线";
    d->CheckBox1->Checked = true;
    d->Edit3->Text = "Lock";
    // The second kind gives kind bits 1; with the lock and the relative box the flags become 1 |
    // kIndexProtected | kIndexRelative.
    d->RadioButton2->Checked = true;
    d->CheckBox2->Checked = true;
    // One grid row makes paramCount 1.
    FillGrid(*d, {{"N", "1", "100", "5"}});
    d->RichEdit1->Text = "MYMA:MA(CLOSE,N),COLORFF00FF;";
    d->Memo1->Text = "五日均线";
    d->Button1->Click();
  });
  CZkIndex edited;
  ASSERT_TRUE(EditIndexFormula(nullptr, nullptr, edited, store));
  EXPECT_STREQ(edited.name, "MYMA");
  EXPECT_STREQ(edited.password, "Lock");
  EXPECT_EQ(edited.flags, 1u | kIndexProtected | kIndexRelative);
  EXPECT_EQ(edited.paramCount, 1u);
  EXPECT_STREQ(edited.FormulaText(), "MYMA:MA(CLOSE,N),COLORFF00FF;");
  EXPECT_STREQ(edited.usage, "五日均线");
}

TEST_F(EditorDialogTest, TemplatesPutTheCaretWhereTheCallWantsIt) {
  struct Case {
    const char *name;
    int maxArgs;
    const char *text;
    int caret;  // in the inserted text
  };
  // The ';' at offset 1 is replaced and the caret lands at 1 + caret; e.g. MA with two arguments
  // gives "MA(,)" with the caret after '(' (3), MAX with 16 gets only two slots, AND and OR are
  // padded with spaces, and COLOR gets a leading comma.
  const Case cases[] = {
      {"MA", 2, "MA(,)", 3},           {"CLOSE", 0, "CLOSE", 5},       {"MAX", 16, "MAX(,)", 4},
      {"MIN", 16, "MIN(,)", 4},        {"REFLINE", 0, "REFLINE:;", 8}, {"{}", 0, "{}", 1},
      {"()", 0, "()", 1},              {"+", 0, "+", 1},               {"<=", 0, "<=", 2},
      {"AND", 0, " AND ", 5},          {"OR", 0, " OR ", 4},           {"\"\"", 0, "\"$\"", 1},
      {"DRAWTEXT", 3, "DRAWTEXT(,,'')", 9}, {"DRAWBMP", 3, "DRAWBMP(,,'')", 8},
      {"ISSTOCK", 1, "ISSTOCK('')", 9},  {"DRAWICON", 3, "DRAWICON(,,)", 9},
      {"DRAWBKBMP", 2, "DRAWBKBMP(,'')", 10}, {"POLYLINE", 2, "POLYLINE(,)", 9},
      {"DRAWNUMBER", 4, "DRAWNUMBER(,,,)", 11}, {"STICKLINE", 5, "STICKLINE(,,,,)", 10},
      {"COLOR", 0, ",COLOR", 6},       {"linethick", 0, ",linethick", 10}, {"IF", 3, "IF(,,)", 3},
      {"ABS", 1, "ABS()", 4},          {"SAR", 4, "SAR()", 4},
  };
  for (const Case &c : cases) {
    auto d = NewEditor();
    d->RichEdit1->Text = "A;B";
    d->RichEdit1->SelStart = 1;
    d->RichEdit1->SelLength = 1;  // the ';' gives way to the template
    BuiltinFunctionRow row{};
    // The row is zero-filled, so copying the name without its terminator still leaves it
    // terminated.
    std::memcpy(row.name, c.name, std::strlen(c.name));
    row.maxArgs = c.maxArgs;
    d->InsertFunction(row);
    EXPECT_EQ(Formula(*d), std::string("A") + c.text + "B") << c.name;
    EXPECT_EQ(d->RichEdit1->SelStart(), 1 + c.caret) << c.name;
    EXPECT_EQ(d->RichEdit1->SelLength(), 0) << c.name;
  }
}

TEST_F(EditorDialogTest, InsertFunctionTakesTheBrowsersChoice) {
  auto d = NewEditor();
  uint8_t flagInBrowser = 0;
  // Runs in the browser's modal loop (flag 1 there), selects the entry named MA and presses OK,
  // which inserts "MA(,)" with the caret at 3.
  Later([&] {
    auto *browser = ShownForm<TIndexFunctionDlg>();
    if (browser == nullptr) return;
    flagInBrowser = ModalDialogFlag;
    for (int i = 0; i < browser->ListBox2->Count; ++i) {
      if (FunctionEntryName(browser->ListBox2->Items()->Strings[i]) == "MA") browser->ListBox2->ItemIndex = i;
    }
    browser->ListBox2Click(browser->ListBox2);
    browser->Button1->Click();
  });
  d->Button4->Click();
  EXPECT_EQ(flagInBrowser, 1);
  EXPECT_EQ(Formula(*d), "MA(,)");
  EXPECT_EQ(d->RichEdit1->SelStart(), 3);

  d->TabControl1->TabIndex = 1;
  d->TabControl1Change(d->TabControl1);
  // On the usage tab the button neither opens the browser nor changes the formula.
  d->Button4->Click();  // no browser while the usage text shows
  EXPECT_EQ(Formula(*d), "MA(,)");
}

TEST_F(EditorDialogTest, InsertColorTypesTheColourAttribute) {
  struct Case {
    TColor colour;
    const char *text;
  };
  // The hex digits run from bit 23 down to bit 0 of the colour, so red 255 comes last:
  // RGB(0x12,0xAB,0x0C) becomes 0CAB12.
  const Case cases[] = {
      {static_cast<TColor>(RGB(255, 0, 0)), ",COLOR0000FF"},
      {static_cast<TColor>(RGB(0, 0, 255)), ",COLORFF0000"},
      {static_cast<TColor>(RGB(0x12, 0xAB, 0x0C)), ",COLOR0CAB12"},
  };
  for (const Case &c : cases) {
    auto d = NewEditor();
    d->RichEdit1->Text = "X:C";
    d->RichEdit1->SelStart = 3;
    AnsweringColorDialog *dialog = AnswerColors(*d, true, c.colour);
    d->Button5->Click();
    EXPECT_EQ(dialog->sawFlag, 1);
    EXPECT_EQ(Formula(*d), std::string("X:C") + c.text);
    // The caret moves past the 12 characters of ",COLORxxxxxx".
    EXPECT_EQ(d->RichEdit1->SelStart(), 3 + 12);
  }
  // Only the low 24 bits are printed; the top byte 0x01 is dropped.
  EXPECT_EQ(ColorAttribute(0x01FF0000u), ",COLORFF0000") << "the low 24 bits";

  auto d = NewEditor();
  d->RichEdit1->Text = "X:C";
  // A cancelled dialog inserts nothing; on the usage tab the button doesn't run the dialog at all,
  // so runs stays 1.
  AnsweringColorDialog *cancelled = AnswerColors(*d, false, clRed);
  d->Button5->Click();
  EXPECT_EQ(Formula(*d), "X:C");
  d->TabControl1->TabIndex = 1;
  d->TabControl1Change(d->TabControl1);
  d->Button5->Click();
  EXPECT_EQ(cancelled->runs, 1) << "no colour while the usage text shows";
}

TEST_F(EditorDialogTest, HelpOpensTheHelpPageOrSaysWhyNot) {
  std::vector<std::string> opened;
  bool starts = true;
  // Every shell open is recorded here, and `starts` decides whether it succeeds.
  SetShellOpenSink([&](const std::string &target) {
    opened.push_back(target);
    return starts;
  });
  auto d = NewEditor();
  d->Button6->Click();
  // A successful open shows no box; a failed one shows a single error box captioned 错误.
  EXPECT_TRUE(boxes.empty());
  starts = false;
  d->Button6->Click();
  SetShellOpenSink(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://example.com/help/formula.htm");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法启动浏览器。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(EditorDialogTest, TheContextMenuOffersWhatTheEditCanDo) {
  auto d = NewEditor();
  // Empties the clipboard so that the first state doesn't depend on whatever an earlier test left
  // there.
  SetClipboardTextA("", 0);
  auto state = [&] {
    d->PopupMenu1Popup(d->PopupMenu1);
    std::string s;
    // One character per item, '1' when it is enabled, in the listed order; each call runs the
    // popup handler first so the states are freshly computed.
    for (TMenuItem *m : {d->N4, d->N1, d->N3, d->N5, d->N6, d->N8}) s += m->Enabled ? '1' : '0';
    return s;
  };
  EXPECT_EQ(state(), "000000") << "empty edit, empty clipboard";
  d->RichEdit1->Text = "MA(C,5)";
  d->RichEdit1->SelStart = 0;
  d->RichEdit1->SelLength = 2;
  EXPECT_EQ(state(), "011011");
  d->N3->Click();
  d->N8->Click();
  EXPECT_EQ(state(), "011110") << "all selected, text on the clipboard";
  d->N6->Click();
  EXPECT_EQ(Formula(*d), "");
  EXPECT_EQ(state(), "100100") << "the deletion can be undone";
  d->N4->Click();
  EXPECT_EQ(Formula(*d), "MA(C,5)");
}

// A parameter typed as a user types it: the characters into the grid's
// editor, Tab to the next cell.
TEST_F(EditorDialogTest, AParameterIsTypedIntoTheGrid) {
  auto d = NewEditor();
  // The form is shown and the grid focused so that GetFocus returns the grid's cell editor, and
  // WM_CHAR and Tab reach it as typed keys do.
  d->Show();
  d->StringGrid1->SetFocus();
  d->StringGrid1->Col = 1;
  d->StringGrid1->Row = 1;
  auto type = [](const char *text) {
    for (const char *c = text; *c != '\0'; ++c) SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(*c), 0);
  };
  auto tab = [] {
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    SendMessageA(GetFocus(), WM_KEYUP, VK_TAB, 0);
  };
  type("N");
  tab();
  type("1");
  tab();
  type("100");
  tab();
  type("5");
  const char *row[] = {"N", "1", "100", "5"};
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(std::string(d->StringGrid1->Cells[c][1]), row[c - 1]) << c;
  d->RichEdit1->Text = "MA(C,N)";
  // TestFormula reads the parameters from the grid, which gives one parameter.
  EXPECT_TRUE(d->TestFormula());
  EXPECT_EQ(d->WorkIndex.paramCount, 1u);
  d->Hide();
}

// The two forms as pictures, for a look at their layout.
TEST_F(EditorDialogTest, FormsArePainted) {
  // Pictures are written only when this variable is set and not empty; the status check runs
  // either way.
  const char *dir = std::getenv("ZK_ARTIFACT_DIR");
  auto d = NewEditor();
  d->LoadIndex(*AddIndex("MACD2", "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);(DIF-DEA)*2,COLORSTICK;", 0));
  d->TestFormula();
  d->Show();
  // Processes messages so that both forms have painted before they are captured.
  Application->ProcessMessages();
  TIndexFunctionDlg browser(nullptr);
  browser.Show();
  Application->ProcessMessages();
  if (dir != nullptr && *dir != '\0') {
    EXPECT_TRUE(CaptureWindowToPng(d->Handle, std::string(dir) + "/formula-editor.png"));
    EXPECT_TRUE(CaptureWindowToPng(browser.Handle, std::string(dir) + "/function-browser.png"));
  }
  EXPECT_EQ(Status(*d), "测试通过。");
  browser.Hide();
  d->Hide();
}

}  // namespace
}  // namespace editordialogtest
