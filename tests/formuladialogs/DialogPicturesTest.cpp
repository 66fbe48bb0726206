// The four formula dialogs painted as shown: the manager's menu strip and
// tree, the parameter rows, the reference-line grids and the input box
// carry text where their layouts put it. The pictures are kept in
// $ZK_ARTIFACT_DIR when it is set.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/Indexparam/Indexparam.h"
#include "formula/dialogs/Indexrefline/Indexrefline.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/WindowCapture.h"
#include "tests/formuladialogs/FormulaDialogSupport.h"

namespace formuladialogs {
namespace {

// Distinct colours inside the rectangle of the picture.
size_t ColoursIn(const PixelBuffer &pixels, RECT r) {
  std::set<uint32_t> seen;
  for (int y = r.top; y < r.bottom && y < pixels.height; ++y)
    for (int x = r.left; x < r.right && x < pixels.width; ++x) seen.insert(ReadPixel(pixels, x, y) & 0xFFFFFF);
  return seen.size();
}

RECT BoundsOf(TControl *control) {
  return RECT{control->Left, control->Top, control->Left + control->Width, control->Top + control->Height};
}

// A control's bounds in the form, inside a container placed on the form.
RECT Within(TControl *container, TControl *control) {
  RECT r = BoundsOf(control);
  r.left += container->Left;
  r.right += container->Left;
  r.top += container->Top;
  r.bottom += container->Top;
  return r;
}

class DialogPicturesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application->ProcessMessages();
    later.Stop();
  }
  // Shows the form modally, captures it (kept as name.png) and closes it.
  std::shared_ptr<PixelBuffer> Picture(TForm &form, const char *name) {
    std::shared_ptr<PixelBuffer> pixels;
    later.Post(nullptr, [&] {
      Application->ProcessMessages();
      pixels = CaptureWindow(form.Handle);
      if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') {
        std::filesystem::create_directories(dir);
        CaptureWindowToPng(form.Handle, (std::filesystem::path(dir) / (std::string(name) + ".png")).string());
      }
      form.ModalResult = mrCancel;
    });
    form.ShowModal();
    later.Clear();
    return pixels;
  }
  dialogtest::LaterActions later{kRunAction};
  ScriptedBoxes boxes;
};

TEST_F(DialogPicturesTest, EachDialogShowsTextWhereItsLayoutPutsIt) {
  storetest::SettingsTree tree;
  CZkIndexManager store;
  CZkIndexGroup *group = storetest::MakeGroup("趋势");
  group->AddIndex(MakeIndicator("MA", "M1:MA(C,N);M2:MA(C,N2);", kIndexSystem | 1,
                                {{"N", 1, 100, 5}, {"N2", 1, 250, 10}, {"长周期", 1, 500, 60}}));
  store.AddGroup(group);
  {
    TIndexManagerDlg manager(nullptr, store);
    manager.TreeView1->Items->GetFirstNode()->Expanded = true;
    auto pixels = Picture(manager, "index-manager");
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(ColoursIn(*pixels, BoundsOf(manager.MenuButton1)), 1u);  // 分组管理(G)
    EXPECT_GT(ColoursIn(*pixels, Within(manager.TabControl1, manager.TreeView1)), 1u);
  }
  {
    TIndexParamDlg params(store.FindIndex("MA"), nullptr, 8);
    auto pixels = Picture(params, "index-param");
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(ColoursIn(*pixels, BoundsOf(params.Label[2])), 1u);
    EXPECT_GT(ColoursIn(*pixels, BoundsOf(params.Edit[1])), 2u);  // frame, field and digits
  }
  {
    store.FindIndex("MA")->AddRefLine(20, 0);
    TIndexRefLineDlg lines(store.FindIndex("MA"), nullptr);
    auto pixels = Picture(lines, "index-refline");
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(ColoursIn(*pixels, Within(lines.Panel1, lines.StringGrid1)), 2u);
  }
  {
    TInputTextDlg input(nullptr);
    input.Prepare("输入密码", "请输入指标 MA 的密码:", "所有加密指标均使用此密码", 1, 31);
    auto pixels = Picture(input, "input-text");
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(ColoursIn(*pixels, BoundsOf(input.Label1)), 1u);
    EXPECT_GT(ColoursIn(*pixels, BoundsOf(input.CheckBox1)), 2u);
  }
}

}  // namespace
}  // namespace formuladialogs
