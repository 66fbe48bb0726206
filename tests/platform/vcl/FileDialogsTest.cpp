// The file open and save dialogs: what the chooser is asked (title, folder,
// proposed file, filters), the rules of the flags on the chosen file, the
// room for the answer, the current folder, and the chooser form's list of
// matching files.
#include "platform/vcl/FileDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Module.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/platform/vcl/ControlsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace filedialogs_test {

class FileDialogsTest : public ::testing::Test {
 protected:
  // SetUp makes two .wav files whose names differ only in letter case, plus one .txt file, so that
  // filters can be checked for case-insensitive matching and for leaving files out. It then swaps
  // in sinks for the message box and the file chooser, and notes the current folder.
  void SetUp() override {
    WriteHostFile(folder.Host("a.wav"), "RIFF");
    WriteHostFile(folder.Host("B.WAV"), "RIFF");
    WriteHostFile(folder.Host("c.txt"), "x");
    // The message box sink keeps each text it is shown and answers with `answer`, so a test picks
    // the button by setting that field before the dialog runs.
    previousBoxes = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT) {
      boxes.push_back(text);
      return answer;
    });
    // The chooser sink keeps a copy of each request and answers with `answerFile` and `answerOk`,
    // so no real chooser window opens unless a test installs a null sink.
    previousSink = SetFileChooserSink([this](const TFileChooserRequest &request, AnsiString &chosen) {
      asked.push_back(request);
      chosen = answerFile;
      return answerOk;
    });
    // The start folder is kept so TearDown can put it back, because a dialog run without
    // ofNoChangeDir moves the current folder to the chosen file's folder.
    char current[1024] = {};
    GetCurrentDirectoryA(sizeof current, current);
    startFolder = current;
  }
  void TearDown() override {
    // The sinks go back in the reverse order of SetUp, and the current folder is restored even
    // when a test failed halfway.
    SetFileChooserSink(previousSink);
    SetMessageBoxSink(previousBoxes);
    SetCurrentDirectoryA(startFolder.c_str());
  }

  TempFolder folder{"zkfiledlg"};
  // Each request the chooser sink received, in order. Tests read the last one to see what the
  // dialog asked.
  std::vector<TFileChooserRequest> asked;
  std::vector<std::string> boxes;
  // The path the fake chooser hands back. It is empty unless a test sets it.
  AnsiString answerFile;
  // When false, the fake chooser acts as if the user pressed Cancel.
  bool answerOk = true;
  // The button the fake message box returns. IDYES confirms an overwrite prompt; IDNO refuses it.
  int answer = IDYES;
  std::string startFolder;

 private:
  // The sinks in place before SetUp, reinstalled by TearDown.
  TFileChooserSink previousSink;
  MessageBoxSink previousBoxes;
};

TEST_F(FileDialogsTest, OpenDialogAsksWithItsTitleFolderAndFilters) {
  TOpenDialog dialog(nullptr);
  dialog.Title = "选择提示声音";
  dialog.Filter = "声音波形文件(*.wav)|*.wav|所有文件|*.*";
  dialog.InitialDir = folder.Win();
  dialog.FileName = "old.wav";
  // These three options are expected to reach the request as their matching OFN_ bits.
  dialog.Options = TOpenOptions{ofFileMustExist, ofHideReadOnly, ofNoChangeDir};
  answerFile = folder.Win("a.wav");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, folder.Win("a.wav"));
  ASSERT_EQ(asked.size(), 1u);
  const TFileChooserRequest &r = asked[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, "选择提示声音");
  EXPECT_EQ(r.folder, folder.Win());
  EXPECT_EQ(r.file, "old.wav");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].first, "声音波形文件(*.wav)");
  EXPECT_EQ(r.filters[0].second, "*.wav");
  EXPECT_EQ(r.filters[1].second, "*.*");
  // Only the three bits are masked out, because the request may carry other flags as well.
  EXPECT_EQ(r.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR),
            OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  // The current folder stayed.
  char current[1024] = {};
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(std::string(current), startFolder);
}

TEST_F(FileDialogsTest, RulesOfTheFlags) {
  // Each case gives the kind of dialog, its flags, the file the chooser returns (relative to the
  // folder), the message box answer, the expected result and how many boxes appear. For example,
  // missing.wav under OFN_FILEMUSTEXIST gives one box and FALSE, but with no flags it gives TRUE
  // and no box. OFN_OVERWRITEPROMPT asks only for the existing a.wav, so new.wav passes even
  // though the answer is IDNO.
  const struct {
    bool save;
    DWORD flags;
    const char *file;
    int answer;
    bool ok;
    size_t boxes;
  } cases[] = {
      {false, OFN_FILEMUSTEXIST, "a.wav", IDYES, true, 0},
      {false, OFN_FILEMUSTEXIST, "missing.wav", IDYES, false, 1},
      {false, 0, "missing.wav", IDYES, true, 0},
      {true, OFN_PATHMUSTEXIST, "nofolder\\x.wav", IDYES, false, 1},
      {true, OFN_OVERWRITEPROMPT, "a.wav", IDNO, false, 1},
      {true, OFN_OVERWRITEPROMPT, "a.wav", IDYES, true, 1},
      {true, OFN_OVERWRITEPROMPT, "new.wav", IDNO, true, 0},
  };
  for (const auto &c : cases) {
    boxes.clear();
    answer = c.answer;
    answerFile = folder.Win(c.file);
    // The buffer starts zeroed, so a failed call is expected to leave it empty, as the check below
    // shows. nMaxFile counts chars, which here equals sizeof.
    char file[260] = {};
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // OFN_NOCHANGEDIR is added to every case so that no case moves the current folder under the
    // next one.
    ofn.Flags = c.flags | OFN_NOCHANGEDIR;
    const BOOL ok = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    EXPECT_EQ(ok != FALSE, c.ok) << c.file << " " << c.flags;
    EXPECT_EQ(boxes.size(), c.boxes) << c.file << " " << c.flags;
    EXPECT_EQ(std::string(file), c.ok ? folder.Win(c.file) : std::string()) << c.file;
  }
}

TEST_F(FileDialogsTest, CancelTooLongAndDefaultExtension) {
  // Eight chars hold "keep" with room to spare, but the full path of a.wav cannot fit. The call
  // must fail and leave the buffer as it was.
  char small[8] = "keep";
  OPENFILENAMEA ofn;
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof small;
  ofn.Flags = OFN_NOCHANGEDIR;
  answerFile = folder.Win("a.wav");
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // does not fit
  EXPECT_STREQ(small, "keep");
  // A cancel in the chooser fails in the same way and also leaves the buffer untouched.
  answerOk = false;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(small, "keep");

  answerOk = true;
  TSaveDialog save(nullptr);
  // A chosen name with no extension gets DefaultExt added, so "report" comes back as "report.wav".
  save.DefaultExt = "wav";
  answerFile = folder.Win("report");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, folder.Win("report.wav"));
  EXPECT_TRUE(asked.back().save);
  // Without ofNoChangeDir the current folder becomes the chosen file's.
  char current[1024] = {};
  GetCurrentDirectoryA(sizeof current, current);
  // This save dialog has no ofNoChangeDir, so the current folder is now the folder of the chosen
  // file.
  EXPECT_EQ(std::string(current) + "\\", folder.Win() + "\\");
}

TEST_F(FileDialogsTest, TheFilterChosenComesBack) {
  // This sink takes the request by non-const reference, so it can write filterIndex back. The
  // request counts filters from zero: the dialog's FilterIndex 1 arrives as 0, and the sink's 1
  // comes back as FilterIndex 2.
  SetFileChooserSink([](TFileChooserRequest &request, AnsiString &chosen) {
    EXPECT_EQ(request.filterIndex, 0);
    request.filterIndex = 1;
    chosen = "x.bmp";
    return true;
  });
  TSaveDialog dialog(nullptr);
  dialog.Filter = "PNG(*.PNG)|*.png|位图(*.BMP)|*.bmp";
  dialog.FilterIndex = 1;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FilterIndex, 2);
  // Cancelled: the index stays as it was set.
  SetFileChooserSink([](TFileChooserRequest &request, AnsiString &) {
    request.filterIndex = 1;
    return false;
  });
  dialog.FilterIndex = 1;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FilterIndex, 1);
}

// The cases show that matching ignores case, that ';' separates patterns, that '?' stands for
// exactly one character, and that an empty pattern list matches nothing. SplitDialogFilter cuts
// the filter at each '|' into description/pattern pairs.
TEST(FileDialogPatternsTest, Matches) {
  const struct {
    const char *name, *patterns;
    bool match;
  } cases[] = {{"a.wav", "*.wav", true},     {"A.WAV", "*.wav", true},   {"a.wave", "*.wav", false},
               {"a.txt", "*.wav;*.txt", true}, {"ab.wav", "?.wav", false}, {"a.wav", "?.wav", true},
               {"x", "*", true},               {"x", "", false}};
  for (const auto &c : cases) {
    EXPECT_EQ(MatchesFilePatterns(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
  }
  const auto pairs = SplitDialogFilter("声音(*.wav)|*.wav|全部|*.*");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].first, "全部");
}

// The chooser form itself: the folder's files that match the filter, a
// click on one takes it into the file's edit, OK answers it.
TEST_F(FileDialogsTest, ChooserFormListsMatchingFiles) {
  // A null sink lets the dialog run its own chooser form, so the test drives that form through the
  // action posted below.
  SetFileChooserSink(nullptr);
  TForm anchor(nullptr);
  anchor.Show();
  std::vector<std::string> listed;
  dialogtest::LaterActions later(WM_APP + 0x2F1);
  // The action runs inside the chooser's modal loop, where the chooser is the active form. It
  // finds the list box and the default button by scanning the form's controls.
  later.Post(anchor.Handle, [&listed] {
    TCustomForm *form = Screen->ActiveForm;
    ASSERT_NE(form, nullptr);
    TListBox *files = nullptr;
    TButton *ok = nullptr;
    for (int i = 0; i < form->ControlCount; ++i) {
      TControl *c = form->Controls[i];
      if (auto *list = dynamic_cast<TListBox *>(c)) files = list;
      if (auto *button = dynamic_cast<TButton *>(c); button != nullptr && button->Default) ok = button;
    }
    ASSERT_NE(files, nullptr);
    ASSERT_NE(ok, nullptr);
    for (int i = 0; i < files->Count; ++i) listed.push_back(files->Items->Strings[i]);
    // Item 1 is a.wav, because the expected listing puts B.WAV first and leaves c.txt out by
    // filter.
    files->ItemIndex = 1;
    // The click handler is called directly, so the selected item goes into the file edit before OK
    // answers the dialog.
    if (files->OnClick) files->OnClick(files);
    ok->Click();
  });
  TOpenDialog dialog(nullptr);
  dialog.Filter = "声音波形文件(*.wav)|*.wav";
  dialog.InitialDir = folder.Win();
  dialog.Options = TOpenOptions{ofNoChangeDir};
  EXPECT_TRUE(dialog.Execute());
  // The posted action is stopped once Execute has returned, so it cannot run again in a later
  // loop.
  later.Stop();
  EXPECT_EQ(listed, (std::vector<std::string>{"B.WAV", "a.wav"}));
  EXPECT_EQ(dialog.FileName, folder.Win("a.wav"));
}

}  // namespace filedialogs_test
