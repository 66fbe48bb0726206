// zk_panedemo in a run tree laid as the run-tree script lays one (the seeds'
// Setting.ini and clrfont.ini, the system formula store compiled by
// zk_formulastore, the formula icons drawn by the skin tool): the picture
// written headless is the one the library paints, and what SDL shows of it
// under Xvfb equals it pixel for pixel. In the picture: candles in the
// rising and the falling colour, MACD sticks in both, dotted grid rows at
// odd columns in COLOR12 in every pane, the drawing pane's FILLRGN colour,
// icon pixels and no magenta left of the icons' background.
//
// The pictures are kept as artifacts of the run:
// $ZK_ARTIFACT_DIR/panedemo.png and panedemo-shown.png, or <build>/artifacts/.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"
#include "platform/kernel/Gbk.h"
#include "tests/platform/display/XvfbRun.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/ProgramTree.h"
#include "tools/panedemo/PaneDemo.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace pane_demo_test {

namespace {

namespace fs = std::filesystem;
using panedemo::kPictureHeight;
using panedemo::kPictureWidth;

const std::string kRunTree = std::string(ZK_TEST_DATA) + "/../../tools/runtree";
constexpr uint32_t kMagenta = 0xFF00FF;
// The fourth pane's FILLRGN colour of the rising regime (COLOR5A3214 is
// blue 5A, green 32, red 14), as a buffer pixel.
constexpr uint32_t kFillColour = 0x14325A;

fs::path ArtifactDir() {
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') return fs::path(dir);
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // The test program lies in <build>/tests/.
  return fs::path(std::string(self, n > 0 ? static_cast<size_t>(n) : 0)).parent_path().parent_path() / "artifacts";
}

// Runs a program in the current folder, bounded to two minutes; its exit
// status, or -1.
int RunProgram(const std::vector<std::string> &args) {
  std::vector<std::string> all = {"timeout", "120"};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char *> argv;
    for (const std::string &a : all) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scheme colour as a buffer pixel (0x00RRGGBB).
uint32_t Pixel(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
uint32_t SchemePixel(int n) { return Pixel(static_cast<COLORREF>(ColorTable[n - 1])); }

uint32_t At(const PixelBuffer &b, int x, int y) { return ReadPixel(b, x, y) & 0xFFFFFF; }

long CountIn(const PixelBuffer &b, const RECT &r, uint32_t colour) {
  long n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += At(b, x, y) == colour;
  return n;
}

// The whole of a pane: its value rectangle, the scale column and the three
// rows under both.
RECT WholePane(const panedemo::DemoPane &pane) {
  return RECT{pane.value.left, pane.value.top, pane.scale.right, pane.value.bottom + 3};
}

// Rows of the plot that are a dotted grid line: COLOR12 at least at half of
// the odd columns inside the pane and at none of the even ones.
int DottedGridRows(const PixelBuffer &b, const RECT &value, uint32_t grid) {
  int rows = 0;
  for (int y = value.top + 17; y < value.bottom; ++y) {
    int odd = 0, oddLit = 0, evenLit = 0;
    for (int x = value.left + 1; x < value.right; ++x) {
      const bool lit = At(b, x, y) == grid;
      if (x % 2 != 0) {
        ++odd;
        oddLit += lit;
      } else {
        evenLit += lit;
      }
    }
    rows += evenLit == 0 && oddLit * 2 >= odd;
  }
  return rows;
}

// Pixels that differ between two buffers of one size inside r.
long Differ(const PixelBuffer &a, const PixelBuffer &b, const RECT &r) {
  long n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += At(a, x, y) != At(b, x, y);
  return n;
}

// The demo's drawing formula without its DRAWICON statements.
std::string WithoutIcons(const std::string &formula) {
  std::string out;
  size_t start = 0;
  while (start < formula.size()) {
    size_t end = formula.find('\n', start);
    end = end == std::string::npos ? formula.size() : end + 1;
    const std::string line = formula.substr(start, end - start);
    if (line.rfind("DRAWICON(", 0) != 0) out += line;
    start = end;
  }
  return out;
}

// The picture painted by the library in this process.
class Painted {
 public:
  explicit Painted(panedemo::PaneDemo &demo) : dc_(CreateCompatibleDC(nullptr)) {
    bitmap_.Create(dc_, kPictureWidth, kPictureHeight);
    HGDIOBJ previous = bitmap_.SelectInto(dc_);
    demo.PaintPicture(&bitmap_);
    bitmap_.Deselect(previous);
    pixels_ = BitmapPixels(bitmap_.GetHandle());
  }
  ~Painted() { DeleteDC(dc_); }
  Painted(const Painted &) = delete;
  Painted &operator=(const Painted &) = delete;
  const PixelBuffer &Pixels() const { return *pixels_; }

 private:
  HDC dc_;
  EDibBitmap bitmap_;
  std::shared_ptr<PixelBuffer> pixels_;
};

class PaneDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CreateBuiltinPools(); }
  static void TearDownTestSuite() { DestroyBuiltinPools(); }

  void SetUp() override {
    LaySeed("Setting.ini");
    LaySeed("clrfont.ini");
    ASSERT_EQ(RunProgram({ZK_FORMULASTORE, kRunTree + "/formulas", "."}), 0) << "the formula store was not made";
    LayIcons();
    if (HasFatalFailure()) return;
    SetUserFolder("..\\..\\ZenkUser\\");
    std::string error;
    ASSERT_TRUE(demo_.Prepare(&error)) << error;
    dir_ = ArtifactDir();
    fs::create_directories(dir_);
  }

  // A text seed of the run tree's cfg folder, laid as the script lays it:
  // code page 936 with CR LF line ends.
  void LaySeed(const std::string &name) {
    const std::string utf8 = ReadHostFile(kRunTree + "/seeds/cfg/" + name);
    std::string crlf;
    for (char c : Utf8ToGbk(utf8)) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    tree_.Write("Zenk/cfg/" + name, crlf);
  }

  void LayIcons();

  ProgramTree tree_;
  panedemo::PaneDemo demo_;
  fs::path dir_;
};

// The formula icons, drawn by the skin tool from their description into the
// tree's Zenk folder as the run-tree script draws them.
void PaneDemoTest::LayIcons() {
  std::vector<skinmaker::SkinRecipe> sets;
  std::string error;
  const std::string description = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/formulapictures.txt";
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(description), &sets, &error))
      << error;
  for (const skinmaker::SkinRecipe &set : sets)
    ASSERT_TRUE(skinmaker::WriteSkin(set, tree_.Path("Zenk"), false, nullptr, &error)) << error;
}

TEST_F(PaneDemoTest, HeadlessPictureIsTheLibrarysWithCandlesSticksGridFillAndIcons) {
  const fs::path png = dir_ / "panedemo.png";
  fs::remove(png);
  ASSERT_EQ(RunProgram({ZK_PANEDEMO, "--headless", dir_.string()}), 0);
  std::shared_ptr<PixelBuffer> written = ReadPng(png.string());
  ASSERT_NE(written, nullptr) << png;
  ASSERT_EQ(written->width, kPictureWidth);
  ASSERT_EQ(written->height, kPictureHeight);
  Painted painted(demo_);
  EXPECT_EQ(Differ(*written, painted.Pixels(), RECT{0, 0, kPictureWidth, kPictureHeight}), 0);

  const uint32_t rising = SchemePixel(3), falling = SchemePixel(2), grid = SchemePixel(12);
  const RECT main = demo_.Pane(panedemo::kMainPane).value;
  EXPECT_GT(CountIn(*written, main, rising), 1000) << "rising candles";
  EXPECT_GT(CountIn(*written, main, falling), 1000) << "falling candles";
  const RECT macd = demo_.Pane(2).value;
  EXPECT_GT(CountIn(*written, macd, rising), 100) << "MACD sticks above zero";
  EXPECT_GT(CountIn(*written, macd, falling), 100) << "MACD sticks below zero";
  for (int n = 0; n < panedemo::kPaneCount; ++n)
    EXPECT_GE(DottedGridRows(*written, demo_.Pane(n).value, grid), 1) << "pane " << n;

  const RECT drawing = WholePane(demo_.Pane(panedemo::kDrawingPane));
  EXPECT_GT(CountIn(*written, drawing, kFillColour), 1000) << "FILLRGN";
  EXPECT_EQ(CountIn(*written, drawing, kMagenta), 0) << "magenta left of the icons";
  std::string error;
  ASSERT_TRUE(demo_.SetDrawingFormula(WithoutIcons(panedemo::kDrawingFormula).c_str(), &error)) << error;
  Painted withoutIcons(demo_);
  EXPECT_GT(Differ(*written, withoutIcons.Pixels(), drawing), 50) << "icon pixels";
}

TEST_F(PaneDemoTest, PictureShownThroughSdlUnderXvfbEqualsTheHeadlessOne) {
  if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const fs::path headless = dir_ / "panedemo.png", shown = dir_ / "panedemo-shown.png";
  fs::remove(headless);
  fs::remove(shown);
  ASSERT_EQ(RunUnderXvfb({ZK_PANEDEMO, dir_.string()}, {}, "1920x1080x24"), 0);
  std::shared_ptr<PixelBuffer> a = ReadPng(headless.string());
  std::shared_ptr<PixelBuffer> b = ReadPng(shown.string());
  ASSERT_NE(a, nullptr) << headless;
  ASSERT_NE(b, nullptr) << shown;
  ASSERT_EQ(b->width, a->width);
  ASSERT_EQ(b->height, a->height);
  EXPECT_EQ(Differ(*a, *b, RECT{0, 0, a->width, a->height}), 0);
}

}  // namespace

}  // namespace pane_demo_test
