// The colour and font choosers, run modal and answered by input posted into
// their loops: what they show of the colour or font handed in, what clicks,
// typed parts and keys make of it, and Cancel leaving everything alone.
#include "platform/vcl/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vcl/ComboBoxes.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace choosers_test {

// Looks up a component by name on the form that is active now, which during a modal run is the
// chooser itself; gives null when no form is active, no component has that name, or it is not a T.
template <class T>
T *Named(const char *name) {
  TCustomForm *form = Screen->ActiveForm;
  if (form == nullptr) return nullptr;
  return dynamic_cast<T *>(form->FindComponent(name));
}


// A windowed control takes the press and release at (x, y) in its own client coordinates.
void ClickControl(TControl *c, int x, int y) {
  if (auto *w = dynamic_cast<TWinControl *>(c)) {
    SimulateMouseButton(w->Handle, WM_LBUTTONDOWN, x, y);
    SimulateMouseButton(w->Handle, WM_LBUTTONUP, x, y);
    return;
  }
  // A graphic control: the click goes to its parent window.
  HWND parent = c->Parent()->Handle;
  SimulateMouseButton(parent, WM_LBUTTONDOWN, c->Left + x, c->Top + y);
  SimulateMouseButton(parent, WM_LBUTTONUP, c->Left + x, c->Top + y);
}

void PressKey(UINT vk) {
  SimulateKeyDown(vk);
  SimulateKeyUp(vk);
}

class ChoosersTest : public VclTest {
 protected:
  // The anchor form is shown and pumped so that it has a window handle before Answer posts to it.
  void SetUp() override {
    VclTest::SetUp();
    anchor = std::make_unique<TForm>(nullptr);
    anchor->Show();
    Pump();
  }
  void TearDown() override {
    // Stopping the posted actions first means none of them can reach the anchor after it is
    // destroyed.
    later.Stop();
    anchor.reset();
    VclTest::TearDown();
  }
  // Runs `look` inside the chooser's loop, then the posted `answer` input.
  void Answer(std::function<void()> look, std::function<void()> answer) {
    // Clear drops any earlier action still waiting, so only this call's action runs during the
    // next Execute.
    later.Clear();
    // The action is delivered to the anchor through the modal loop of the chooser that Execute
    // opens, so `look` reads the chooser's fields as they first appear and `answer` then closes
    // it.
    later.Post(anchor->Handle, [this, look, answer] {
      look();
      answer();
    });
  }
  std::unique_ptr<TForm> anchor;
  dialogtest::LaterActions later{WM_APP + 0x2F3};
};

std::string EditText(const char *name) {
  TEdit *e = Named<TEdit>(name);
  return e != nullptr ? std::string(e->Text) : "<none>";
}

void SetEdit(const char *name, const char *text) {
  if (TEdit *e = Named<TEdit>(name)) e->Text = text;
}

void ClickOk() {
  // The point (10, 10) lies inside the button, so the press and release count as a click.
  if (TButton *ok = Named<TButton>("OkButton")) ClickControl(ok, 10, 10);
}

TEST_F(ChoosersTest, TheColourChooserShowsTakesAndReturnsAColour) {
  struct Case {
    const char *name;
    TColor start;
    std::string shownRed, shownGreen, shownBlue;
    std::function<void()> answer;
    bool ok;
    COLORREF result;
  };
  // clBtnFace is a system colour, so the expected numbers are taken from the current button face
  // colour rather than fixed.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const Case cases[] = {
      {"OK keeps the colour handed in", static_cast<TColor>(RGB(10, 20, 30)), "10", "20", "30", ClickOk, true,
       RGB(10, 20, 30)},
      {"a system colour is shown as its parts", clBtnFace, std::to_string(GetRValue(face)),
       std::to_string(GetGValue(face)), std::to_string(GetBValue(face)), [] { PressKey(VK_RETURN); }, true, face},
      {"a basic colour clicked", clBlack, "0", "0", "0",
       [] {
         // Row 2, column 5 of the cells (20 x 18).
         ClickControl(Named<TPaintBox>("Swatches"), 5 * 20 + 10, 2 * 18 + 9);
         // Cells are 20 wide and 18 high in rows of 8: row 2, column 5 is hit at (110, 45), its
         // middle, and is table entry 2 * 8 + 5 = 21.
         ClickOk();
       },
       true, BasicColors()[2 * 8 + 5]},
      {"typed parts, clamped, letters read as nothing", clWhite, "255", "255", "255",
       [] {
         // "12" is taken as it is, "300" is clamped to 255 and "x" counts as 0, giving RGB(12,
         // 255, 0).
         SetEdit("RedEdit", "12");
         SetEdit("GreenEdit", "300");
         SetEdit("BlueEdit", "x");
         ClickOk();
       },
       true, RGB(12, 255, 0)},
      {"Escape cancels", clRed, "255", "0", "0",
       [] {
         // The typed red value must not survive Escape: the dialog returns false and keeps clRed.
         SetEdit("RedEdit", "1");
         PressKey(VK_ESCAPE);
       },
       false, 0},
  };
  for (const Case &c : cases) {
    // Each case runs its own Execute, so its name is attached to any failure in the loop.
    SCOPED_TRACE(c.name);
    std::string seen[3];
    Answer(
        [&seen] {
          seen[0] = EditText("RedEdit");
          seen[1] = EditText("GreenEdit");
          seen[2] = EditText("BlueEdit");
        },
        c.answer);
    // A fresh dialog per case means no colour is carried over from the case before.
    TColorDialog dialog(nullptr);
    dialog.Color = c.start;
    EXPECT_EQ(dialog.Execute(), c.ok);
    EXPECT_EQ(seen[0], c.shownRed);
    EXPECT_EQ(seen[1], c.shownGreen);
    EXPECT_EQ(seen[2], c.shownBlue);
    // After a cancel the colour must be the start colour; both sides go through ColorToRGB so that
    // a system colour such as clBtnFace compares by its RGB value.
    EXPECT_EQ(ColorToRGB(dialog.Color), c.ok ? c.result : ColorToRGB(c.start));
  }
}

TEST_F(ChoosersTest, BasicColoursAreDistinct) {
  // Every pair is compared once, with j always past i, and the indexes are printed on failure.
  const COLORREF *t = BasicColors();
  for (int i = 0; i < kBasicColorCount; ++i)
    for (int j = i + 1; j < kBasicColorCount; ++j) EXPECT_NE(t[i], t[j]) << i << " " << j;
}

// What the font chooser shows.
struct FontShown {
  std::string face, size;
  bool bold, italic, underline, strikeOut;
  std::string color;
};

FontShown ReadFontForm() {
  // Value-initialised, so a missing or unselected box leaves an empty string and a missing check
  // box reads as unchecked.
  FontShown s{};
  if (auto *f = Named<TComboBox>("FaceBox"); f && f->ItemIndex >= 0) s.face = f->Items->Strings[f->ItemIndex];
  s.size = EditText("SizeEdit");
  auto checked = [](const char *n) {
    TCheckBox *b = Named<TCheckBox>(n);
    return b != nullptr && b->Checked;
  };
  s.bold = checked("BoldBox");
  s.italic = checked("ItalicBox");
  s.underline = checked("UnderlineBox");
  s.strikeOut = checked("StrikeOutBox");
  if (auto *c = Named<TComboBox>("ColorBox"); c && c->ItemIndex >= 0) s.color = c->Items->Strings[c->ItemIndex];
  return s;
}

TEST_F(ChoosersTest, TheFontChooserShowsTakesAndReturnsAFont) {
  struct Case {
    const char *name;
    const char *face;
    int height;
    TFontStyles style;
    TColor color;
    FontShown shown;
    std::function<void()> answer;
    bool ok;
    const char *outFace;
    int outHeight;
    TFontStyles outStyle;
    COLORREF outColor;
  };
  // Heights are negative pixel heights, and the size shown is in points at 96 pixels per inch: -16
  // shows as 12, -12 as 9, -13 as 10 (9.75 rounded), and a typed 15 comes back as -20.
  const Case cases[] = {
      {"OK keeps the font", "黑体", -16, TFontStyles{fsBold, fsUnderline}, clRed,
       {"黑体", "12", true, false, true, false, "红色"}, ClickOk, true, "黑体", -16, TFontStyles{fsBold, fsUnderline},
       RGB(255, 0, 0)},
      {"italic clicked, size typed, face and colour picked", "宋体", -12, TFontStyles{}, clBlack,
       {"宋体", "9", false, false, false, false, "黑色"},
       [] {
         ClickControl(Named<TCheckBox>("ItalicBox"), 5, 8);
         SetEdit("SizeEdit", "15");
         // The face and colour are picked by setting ItemIndex directly, which fires no click;
         // Return then confirms the form as it stands.
         Named<TComboBox>("FaceBox")->ItemIndex = Named<TComboBox>("FaceBox")->Items->IndexOf("Arial");
         Named<TComboBox>("ColorBox")->ItemIndex = Named<TComboBox>("ColorBox")->Items->IndexOf("蓝色");
         PressKey(VK_RETURN);
       },
       true, "Arial", -20, TFontStyles{fsItalic}, RGB(0, 0, 255)},
      {"a face and colour of its own stay", "Fixedsys", -13, TFontStyles{fsStrikeOut}, static_cast<TColor>(RGB(1, 2, 3)),
       {"Fixedsys", "10", false, false, false, true, "自定义"}, ClickOk, true, "Fixedsys", -13,
       TFontStyles{fsStrikeOut}, RGB(1, 2, 3)},
      {"Cancel changes nothing", "楷体", -16, TFontStyles{}, clBlue, {"楷体", "12", false, false, false, false, "蓝色"},
       [] {
         // The bold click must be undone by Cancel, which returns false and leaves the font as it
         // was handed in.
         ClickControl(Named<TCheckBox>("BoldBox"), 5, 8);
         if (TButton *b = Named<TButton>("CancelButton")) ClickControl(b, 10, 10);
       },
       false, "楷体", -16, TFontStyles{}, RGB(0, 0, 255)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FontShown seen{};
    Answer([&seen] { seen = ReadFontForm(); }, c.answer);
    TFontDialog dialog(nullptr);
    dialog.Font->Name = c.face;
    dialog.Font->Height = c.height;
    dialog.Font->Style = c.style;
    dialog.Font->Color = c.color;
    EXPECT_EQ(dialog.Execute(), c.ok);
    EXPECT_EQ(seen.face, c.shown.face);
    EXPECT_EQ(seen.size, c.shown.size);
    EXPECT_EQ(seen.bold, c.shown.bold);
    EXPECT_EQ(seen.italic, c.shown.italic);
    EXPECT_EQ(seen.underline, c.shown.underline);
    EXPECT_EQ(seen.strikeOut, c.shown.strikeOut);
    EXPECT_EQ(seen.color, c.shown.color);
    EXPECT_EQ(std::string(dialog.Font->Name), c.outFace);
    EXPECT_EQ(dialog.Font->Height, c.outHeight);
    // Style is compared as a whole set, so a style that is set but not expected also fails.
    EXPECT_TRUE(dialog.Font->Style() == c.outStyle);
    EXPECT_EQ(ColorToRGB(dialog.Font->Color), c.outColor);
  }
}

TEST_F(ChoosersTest, WithoutEffectsOnlyFaceSizeAndWeightAreAsked) {
  // It starts true, so the expectation fails if the look never runs.
  bool hasColor = true;
  Answer([&hasColor] { hasColor = Named<TComboBox>("ColorBox") != nullptr || Named<TCheckBox>("UnderlineBox"); },
         [] {
           ClickControl(Named<TCheckBox>("BoldBox"), 5, 8);
           ClickOk();
         });
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfUnderline = 1;
  CHOOSEFONTA cf;
  cf.lpLogFont = &lf;
  // Without CF_EFFECTS the form shows no colour or effect boxes, so underline and rgbColors must
  // come back as they were given.
  cf.Flags = CF_INITTOLOGFONTSTRUCT;
  cf.rgbColors = RGB(9, 9, 9);
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_FALSE(hasColor);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfUnderline, 1);  // untouched
  EXPECT_EQ(cf.rgbColors, RGB(9, 9, 9));
  // iPointSize is in tenths of a point: a height of -12 at 96 pixels per inch is 9 points, so 90.
  EXPECT_EQ(cf.iPointSize, 90);
  // The empty face name in lf is answered with the face the form selects when none is given.
  EXPECT_STREQ(lf.lfFaceName, "宋体");
}

TEST_F(ChoosersTest, BadRequestsAreRefusedWithoutAForm) {
  CHOOSECOLORA cc;
  // A size field of 3 is smaller than the structure, so the call fails and opens no form.
  cc.lStructSize = 3;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_FALSE(ChooseColorA(nullptr));
  CHOOSEFONTA cf;  // no LOGFONT
  EXPECT_FALSE(ChooseFontA(&cf));
  EXPECT_FALSE(ChooseFontA(nullptr));
}

}  // namespace choosers_test
