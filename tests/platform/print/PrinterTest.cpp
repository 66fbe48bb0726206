// The printer: pages drawn through its canvas come out as PNG files, one
// per page, in the page size of the orientation; an aborted or failed
// document leaves the files as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/gdi/PngFile.h"
#include "platform/print/Printer.h"

namespace printer_test {

// Pixel values as ReadPixel reports them for a white and a black page pixel; the expectations
// below compare against its results directly.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the process id so runs in separate processes do not share page
    // files, and remove_all first clears whatever an earlier run with the same id left behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("printer-test-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Printer() is shared by every test, so each test starts in portrait with its pages aimed at
    // its own folder. The print subfolder is not made here, so the first test depends on EndDoc
    // creating it.
    Printer()->Orientation = poPortrait;
    Printer()->FileName = (dir_ / "print" / "table.png").string();
  }
  void TearDown() override {
    // Abort closes any document a failing test left open; otherwise the next BeginDoc would throw.
    // The orientation is reset only after that, because changing it on an open document throws.
    Printer()->Abort();
    Printer()->Orientation = poPortrait;
    std::filesystem::remove_all(dir_);
  }
  std::string File(const char *name) const { return (dir_ / "print" / name).string(); }
  size_t FileCount() const {
    std::filesystem::path folder = dir_ / "print";
    // Before any EndDoc the folder may not exist, and that counts as zero files, which
    // AbortWritesNothing relies on.
    if (!std::filesystem::exists(folder)) return 0;
    size_t n = 0;
    for (const auto &e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
    return n;
  }
  // A black filled square of side 20 at (x, y) on the current page.
  static void Mark(int x, int y) {
    // FillRect leaves out the right and bottom edges, so the square covers x..x+19 and y..y+19;
    // the pixels checked at 619/620 below trace that edge.
    TCanvas *c = Printer()->Canvas;
    c->Brush->Color = clBlack;
    c->FillRect(RECT{x, y, x + 20, y + 20});
  }

  std::filesystem::path dir_;
};

// The first page keeps FileName, and each later page N gets "-N" before the extension: table.png,
// table-2.png, table-3.png.
TEST_F(PrinterTest, WritesEachPageAsAPngWithTheDrawnPixels) {
  Printer()->BeginDoc();
  EXPECT_TRUE(Printer()->Printing);
  EXPECT_EQ(Printer()->PageNumber, 1);
  Mark(100, 200);
  Printer()->NewPage();
  EXPECT_EQ(Printer()->PageNumber, 2);
  Mark(600, 900);
  // A NewPage right before EndDoc still leaves a blank third page that gets written, which the
  // white-grid check below confirms.
  Printer()->NewPage();
  Printer()->EndDoc();
  EXPECT_FALSE(Printer()->Printing);

  auto page1 = ReadPng(File("table.png"));
  auto page2 = ReadPng(File("table-2.png"));
  auto page3 = ReadPng(File("table-3.png"));
  ASSERT_TRUE(page1 && page2 && page3);
  EXPECT_EQ(FileCount(), 3u);  // no temporary file left
  ASSERT_EQ(page1->width, 1240);
  ASSERT_EQ(page1->height, 1754);
  EXPECT_EQ(ReadPixel(*page1, 110, 210), kBlack);
  EXPECT_EQ(ReadPixel(*page1, 610, 910), kWhite);
  // (99, 199) lies one pixel above and left of the mark at (100, 200), so it must stay white.
  EXPECT_EQ(ReadPixel(*page1, 99, 199), kWhite);
  EXPECT_EQ(ReadPixel(*page2, 110, 210), kWhite);
  EXPECT_EQ(ReadPixel(*page2, 619, 919), kBlack);
  EXPECT_EQ(ReadPixel(*page2, 620, 920), kWhite);
  // Steps of 97 and 89 sample a spread-out grid of the blank page rather than reading every pixel.
  for (int y = 0; y < page3->height; y += 97)
    for (int x = 0; x < page3->width; x += 89) ASSERT_EQ(ReadPixel(*page3, x, y), kWhite);
}

TEST_F(PrinterTest, PageSizeFollowsTheOrientation) {
  struct Case {
    TPrinterOrientation orientation;
    int width, height;
  };
  // Both documents write to the same table.png, so the second one replaces the first.
  for (const Case &c : {Case{poPortrait, 1240, 1754}, Case{poLandscape, 1754, 1240}}) {
    Printer()->Orientation = c.orientation;
    EXPECT_EQ(Printer()->PageWidth, c.width);
    EXPECT_EQ(Printer()->PageHeight, c.height);
    Printer()->BeginDoc();
    // The far corner of the page is drawable.
    Printer()->Canvas->Brush->Color = clBlack;
    // The rectangle ends at the page size itself, so the 5 x 5 square covers the last pixel,
    // width-1 by height-1.
    Printer()->Canvas->FillRect(RECT{c.width - 5, c.height - 5, c.width, c.height});
    Printer()->EndDoc();
    auto page = ReadPng(File("table.png"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, c.width);
    EXPECT_EQ(page->height, c.height);
    EXPECT_EQ(ReadPixel(*page, c.width - 1, c.height - 1), kBlack);
    EXPECT_EQ(ReadPixel(*page, c.width - 6, c.height - 6), kWhite);
  }
}

TEST_F(PrinterTest, AbortWritesNothing) {
  Printer()->BeginDoc();
  Mark(10, 10);
  Printer()->NewPage();
  Printer()->Abort();
  EXPECT_FALSE(Printer()->Printing);
  // Abort throws the pages away and resets PageNumber to 0, not 1.
  EXPECT_EQ(Printer()->PageNumber, 0);
  EXPECT_EQ(FileCount(), 0u);
  // A new document starts on a white page.
  Printer()->BeginDoc();
  Printer()->EndDoc();
  auto page = ReadPng(File("table.png"));
  ASSERT_TRUE(page);
  EXPECT_EQ(ReadPixel(*page, 15, 15), kWhite);
}

TEST_F(PrinterTest, AnOpenDocumentRefusesASecondStartAndAnOrientationChange) {
  // Without an open document, NewPage and EndDoc are refused.
  EXPECT_THROW(Printer()->NewPage(), EPrinter);
  EXPECT_THROW(Printer()->EndDoc(), EPrinter);
  Printer()->BeginDoc();
  EXPECT_THROW(Printer()->BeginDoc(), EPrinter);
  EXPECT_THROW(Printer()->Orientation = poLandscape, EPrinter);
  // The refused change leaves portrait in place; TearDown's Abort closes this document.
  EXPECT_EQ(Printer()->Orientation, poPortrait);
  EXPECT_EQ(Printer()->PageNumber, 1);
}

TEST_F(PrinterTest, AFileThatCannotBeWrittenEndsTheDocumentWithAnErrorAndKeepsTheOldFile) {
  // The folder of the file is taken by a plain file.
  std::filesystem::create_directories(dir_ / "print");
  // A plain file named "taken" sits where the page file's folder would have to be, so writing
  // "taken/table.png" must fail.
  FILE *blocker = std::fopen(File("taken").c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  Printer()->FileName = File("taken") + "/table.png";
  Printer()->BeginDoc();
  // EndDoc throws, yet Printing is false afterwards, so a failed write still closes the document.
  EXPECT_THROW(Printer()->EndDoc(), EPrinter);
  EXPECT_FALSE(Printer()->Printing);
  EXPECT_TRUE(std::filesystem::is_regular_file(File("taken")));

  // An empty FileName is accepted by BeginDoc and fails only at EndDoc.
  Printer()->FileName = "";
  Printer()->BeginDoc();
  EXPECT_THROW(Printer()->EndDoc(), EPrinter);
  EXPECT_FALSE(Printer()->Printing);
}

}  // namespace printer_test
