// The print dialog: the proposed file and orientation, the answer applied
// to the printer, and the form's controls.
#include <gtest/gtest.h>

#include <regex>

#include "platform/print/PrintDialog.h"
#include "platform/print/PrintForm.h"

namespace print_dialog_test {

// SetUp fixes the user folder, the printer's file name and the orientation. TearDown removes the
// sink and the folder, so no later test sees this test's settings.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrintUserFolder("C:\\zk\\user\\");
    Printer()->FileName = "unchanged.png";
    Printer()->Orientation = poPortrait;
  }
  void TearDown() override {
    SetPrintDialogSink(nullptr);
    SetPrintUserFolder("");
    Printer()->Orientation = poPortrait;
  }
};

TEST_F(PrintDialogTest, ProposesATimeStampedFileInThePrintFolderAndTheCurrentOrientation) {
  TPrintChoice proposed;
  // The sink receives the choice the dialog proposes and may change it. Its return value decides
  // whether the answer counts as OK.
  SetPrintDialogSink([&](TPrintChoice &c) {
    proposed = c;
    return true;
  });
  TPrintDialog dialog(nullptr);
  dialog.ViewName = "report";
  Printer()->Orientation = poLandscape;
  ASSERT_TRUE(dialog.Execute());
  // The expected name is the user folder, then "print\", the view name and a "-YYYYMMDD-HHMMSS"
  // stamp with ".png". The folder's trailing backslash is not doubled.
  EXPECT_TRUE(std::regex_match(proposed.FileName,
                               std::regex(R"(C:\\zk\\user\\print\\report-\d{8}-\d{6}\.png)")))
      << proposed.FileName;
  EXPECT_EQ(proposed.Orientation, poLandscape);
  EXPECT_EQ(Printer()->FileName, proposed.FileName);
}

TEST_F(PrintDialogTest, TheAnswerReachesThePrinterOnlyOnOk) {
  struct Case {
    bool ok;
    const char *file;
    bool executed;
    const char *printerFile;
    TPrinterOrientation orientation;
  };
  // OK with a file name applies both the name and landscape. Cancel leaves the printer untouched,
  // and so does OK with an empty name, which also makes Execute return false.
  const Case cases[] = {
      {true, "D:\\out\\a.png", true, "D:\\out\\a.png", poLandscape},
      {false, "D:\\out\\a.png", false, "unchanged.png", poPortrait},
      {true, "", false, "unchanged.png", poPortrait},
  };
  for (const Case &c : cases) {
    // SetUp is called for each case by hand, so every case starts again from unchanged.png and
    // portrait.
    SetUp();
    SetPrintDialogSink([&](TPrintChoice &choice) {
      choice.FileName = c.file;
      choice.Orientation = poLandscape;
      return c.ok;
    });
    TPrintDialog dialog(nullptr);
    EXPECT_EQ(dialog.Execute(), c.executed) << c.file;
    EXPECT_EQ(Printer()->FileName, c.printerFile);
    EXPECT_EQ(Printer()->Orientation, c.orientation);
  }
}

TEST_F(PrintDialogTest, DefaultFileNameStampsTheLocalTimeAndMakesTheViewNameSafe) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 7;
  local.tm_sec = 3;
  local.tm_isdst = -1;
  // tm_mon 2 is March. mktime reads the fields as local time, and tm_isdst -1 lets it decide on
  // daylight saving, so the stamp formats back as 20240305-090703 in any time zone.
  std::time_t when = std::mktime(&local);
  struct Case {
    const char *folder, *view, *expected;
  };
  // A folder without a trailing backslash gets one. The characters /, :, * and ? each become '_'.
  // An empty folder and an empty view give the relative name print\print-... .
  const Case cases[] = {
      {"C:\\u\\", "报价", "C:\\u\\print\\报价-20240305-090703.png"},
      {"C:\\u", "a/b:c*?", "C:\\u\\print\\a_b_c__-20240305-090703.png"},
      {"", "", "print\\print-20240305-090703.png"},
      // The trail byte 0x5C of a double-byte character stays part of it.
      {"C:\\u\\", "\x81\x5C", "C:\\u\\print\\\x81\x5C-20240305-090703.png"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DefaultPrintFileName(c.folder, c.view, when), c.expected) << c.view;
}

TEST_F(PrintDialogTest, TheFormShowsTheProposalAndAnswersWhatItsControlsHold) {
  TPrintForm form(nullptr);
  form.Propose(TPrintChoice{"C:\\u\\print\\t.png", poLandscape});
  EXPECT_EQ(AnsiString(form.FileEdit->Text), "C:\\u\\print\\t.png");
  EXPECT_TRUE(form.LandscapeButton->Checked);
  EXPECT_FALSE(form.PortraitButton->Checked);
  form.FileEdit->Text = "  D:\\x.png ";
  form.PortraitButton->Checked = true;
  // Choice trims the spaces around the edit's text and takes the orientation from whichever button
  // is checked.
  TPrintChoice choice = form.Choice();
  EXPECT_EQ(choice.FileName, "D:\\x.png");
  EXPECT_EQ(choice.Orientation, poPortrait);
  EXPECT_EQ(form.OkButton->ModalResult, mrOk);
  EXPECT_EQ(form.CancelButton->ModalResult, mrCancel);
}

}  // namespace print_dialog_test
