// The about box (its version text and links) and the web page address
// form (its 127-byte address and the page container's dialog seam).
#include "info/Rightbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "info/Setnewsurl.h"
#include "net/info/NormalClnt.h"
#include "tests/info/InfoMessagesSupport.h"
#include "views/page/NewsUrlDialog.h"

namespace rightbox_test {

using infomsg_test::InfoWindowTest;
using infomsg_test::Pump;

// Major is the value divided by 10^7, minor the next three digits and build the last four. So
// 30050012 gives 3, 5 and 12, and 429496729 gives 42, 949 and 6729; the major part has no digit
// limit.
TEST(RightboxTest, VersionText) {
  const struct {
    uint32_t version;
    const char *text;
  } cases[] = {
      {30050012, "3.5.12"},
      {20060001, "2.6.1"},
      {0, "0.0.0"},
      {12345678, "1.234.5678"},
      {429496729, "42.949.6729"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatVersionText(c.version), c.text) << c.version;
}

// Swaps the global client version for a fixed one and puts the saved value back in TearDown, so
// other tests keep theirs.
class AboutBoxTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    saved_ = ClientVersionNumber;
    ClientVersionNumber = 30050012;
  }
  void TearDown() override {
    ClientVersionNumber = saved_;
    InfoWindowTest::TearDown();
  }
  int32_t saved_ = 0;
};

// The default page gets #v and the version number appended, and a configured UpdateLog gets the
// bare number appended. A file address opens nothing and shows one message box instead.
TEST_F(AboutBoxTest, TheUpdateLogOpensAtThisVersion) {
  const struct {
    const char *name;
    const char *setting;  // usersetting.ini; null: none
    const char *opened;   // null: refused
  } cases[] = {
      {"the default page", nullptr, "https://example.com/help/updatelog.htm#v30050012"},
      {"another page", "[UserInfo]\r\nUpdateLog=https://log.example/v?n=\r\n", "https://log.example/v?n=30050012"},
      {"not a web address", "[UserInfo]\r\nUpdateLog=file:///etc/passwd#\r\n", nullptr},
  };
  for (const auto &c : cases) {
    // usersetting.ini is removed each round so a case without a setting uses the default page.
    std::filesystem::remove(tree.Path("Zenk/cfg/usersetting.ini"));
    if (c.setting != nullptr) tree.Write("Zenk/cfg/usersetting.ini", c.setting);
    opened.clear();
    boxes.boxes.clear();
    Trighrbox box(nullptr);
    EXPECT_EQ(AnsiString(box.Label10->Caption), "3.5.12") << c.name;
    box.Label10Click(nullptr);
    if (c.opened != nullptr) {
      EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.name;
      EXPECT_TRUE(boxes.boxes.empty()) << c.name;
    } else {
      EXPECT_TRUE(opened.empty()) << c.name;
      ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes.boxes[0].text, "无法启动浏览器。  ");
    }
  }
}

TEST_F(AboutBoxTest, TheSiteLinkAndTheForm) {
  Trighrbox box(nullptr);
  EXPECT_EQ(AnsiString(box.Caption), "关于");
  EXPECT_EQ(box.ClientWidth, 418);
  EXPECT_EQ(box.ClientHeight, 267);
  EXPECT_EQ(AnsiString(box.Label8->Caption), "https://example.com");
  EXPECT_EQ(box.Label8->Cursor, crHandPoint);
  EXPECT_TRUE(TFontStyles(box.Label10->Font->Style).Contains(fsUnderline));
  EXPECT_EQ(box.Button1->ModalResult, mrOk);
  // Label11 starts to the right of where Label10 ends, so the two do not overlap.
  EXPECT_GT(box.Label11->Left, box.Label10->Left + box.Label10->Width);
  box.Label8Click(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com"});
}

TEST_F(AboutBoxTest, TheBannerFileTakesThePlaceOfTheFormsOwn) {
  // The lambda's box is destroyed before the bitmap file is written, so this pixel comes from the
  // form's own picture.
  const COLORREF own = [] {
    Trighrbox box(nullptr);
    return static_cast<COLORREF>(box.Image1->Picture->Bitmap->Canvas->Pixels[2][2]);
  }();
  TBitmap file;
  // A single fill colour means any pixel read back shows whether the file or the form's picture
  // was loaded.
  file.SetSize(418, 80);
  file.Canvas->Brush->Color = static_cast<TColor>(RGB(200, 10, 20));
  file.Canvas->FillRect(RECT{0, 0, 418, 80});
  file.SaveToFile(".\\about.bmp");
  Trighrbox box(nullptr);
  EXPECT_EQ(static_cast<COLORREF>(box.Image1->Picture->Bitmap->Canvas->Pixels[2][2]), RGB(200, 10, 20));
  EXPECT_NE(own, RGB(200, 10, 20));
  // A file that is no picture keeps the form's own.
  tree.Write("Zenk/bin/about.bmp", "not a bitmap");
  Trighrbox broken(nullptr);
  EXPECT_EQ(static_cast<COLORREF>(broken.Image1->Picture->Bitmap->Canvas->Pixels[2][2]), own);
}

class NewsUrlFormTest : public InfoWindowTest {
 protected:
  void TearDown() override {
    SetNewsUrlDialog(nullptr);
    InfoWindowTest::TearDown();
  }
  // Actions posted with this message id run later, inside the modal loop of the dialog under test.
  dialogtest::LaterActions later_{WM_APP + 0x2E1};
};

// The typed address is 200 characters long and Url keeps its first 127 bytes.
TEST_F(NewsUrlFormTest, TheAddressKeepsItsFirst127Bytes) {
  TTSetNewsUrlForm form(nullptr);
  EXPECT_EQ(AnsiString(form.Caption), "设置新闻地址");
  EXPECT_EQ(AnsiString(form.XPEdit1->Text), "http://");
  EXPECT_STREQ(form.Url, "");
  const std::string typed = "http://" + std::string(193, 'a');  // 200 characters
  form.XPEdit1->Text = typed;
  form.XPButton1Click(nullptr);
  EXPECT_EQ(std::string(form.Url), typed.substr(0, 127));
}

// Each posted action finds the open form as the screen's active form, then presses OK or closes
// it. RunNewsUrlDialog returns true with the address only after OK, and leaves the string empty
// otherwise.
TEST_F(NewsUrlFormTest, ThePageContainersDialog) {
  RegisterNewsUrlDialog();
  TForm owner(nullptr);
  owner.Show();
  Pump();
  // OK: the address typed.
  std::string url;
  later_.Post(owner.Handle, [] {
    auto *form = dynamic_cast<TTSetNewsUrlForm *>(static_cast<TCustomForm *>(Screen->ActiveForm));
    ASSERT_NE(form, nullptr);
    form->XPEdit1->Text = "http://page.example/a.htm";
    form->XPButton1->Click();
  });
  EXPECT_TRUE(RunNewsUrlDialog(&owner, &url));
  EXPECT_EQ(url, "http://page.example/a.htm");
  // Closed otherwise: no address.
  url.clear();
  later_.Post(owner.Handle, [] {
    auto *form = dynamic_cast<TTSetNewsUrlForm *>(static_cast<TCustomForm *>(Screen->ActiveForm));
    ASSERT_NE(form, nullptr);
    form->XPEdit1->Text = "http://page.example/b.htm";
    form->Close();
  });
  EXPECT_FALSE(RunNewsUrlDialog(&owner, &url));
  EXPECT_EQ(url, "");
}

}  // namespace rightbox_test
