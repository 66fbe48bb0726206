/*
 * Implements the colour and font pickers as modal forms behind ChooseColorA and ChooseFontA, and
 * TColorDialog and TFontDialog fill those structures from their own properties and read the result
 * back. The colour form pairs an 8-by-6 swatch grid taken from BasicColors with three edits. A
 * click on a swatch writes its parts into the edits, and the sample repaints from whatever the
 * edits hold. The font form is filled from a LOGFONTA and, after OK, writes its choices back
 * through Take. Each form places all its controls before loading its starting values and calling
 * DoCreate.
 */
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/vcl/ComboBoxes.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Eight hues (the last a grey ramp) in six shades, light to dark.
COLORREF MakeBasic(int row, int column) {
  // Columns 0-6 index this table; column 7 returns earlier, so the table needs no eighth row.
  static const int kHues[7][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 255, 0},
                                  {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
  // Grey column: row 0 gives 255 (white) and row 5 gives 0 (black), in steps of 51.
  if (column == 7) {
    const int g = 255 - row * 51;  // white to black
    return RGB(g, g, g);
  }
  const int *h = kHues[column];
  auto part = [row](int v) {
    // Rows 0 and 1 mix the hue toward white by 2/3 and 1/3, so 0 becomes 170 and then 85. Rows 2-5
    // scale by 4/4, 3/4, 2/4 and 1/4, so 255 becomes 255, 191, 127 and 63.
    if (row < 2) return v + (255 - v) * (2 - row) / 3;  // lightened
    return v * (6 - row) / 4;                            // full, then darker
  };
  return RGB(part(h[0]), part(h[1]), part(h[2]));
}

// Digits of an edit as a colour part: no digits read 0, more than 255
// reads 255.
int ReadPart(const AnsiString &text) {
  int v = 0;
  for (char c : text) {
    // Reading stops at the first non-digit, so "12a" reads 12 and " 12" reads 0.
    if (c < '0' || c > '9') break;
    // The clamp runs on every digit, so the value can never overflow: "999" reaches 99, then 255.
    v = std::min(255, v * 10 + (c - '0'));
  }
  return v;
}

void PrepareDialogForm(TForm *form, const char *caption, int width, int height) {
  form->Caption = caption;
  form->BorderStyle = bsDialog;
  form->Position = poScreenCenter;
  form->ClientWidth = width;
  form->ClientHeight = height;
  // A negative height sets the character height in pixels, 12 here.
  form->Font->Name = "宋体";
  form->Font->Height = -12;
}

void PlaceOkCancel(TForm *form, int x, int y) {
  // Default and Cancel let Enter and Escape press these buttons. Their ModalResult ends ShowModal
  // with mrOk or mrCancel. Cancel sits 84 pixels right: the 75-pixel width plus a 9-pixel gap.
  TButton *ok = PlaceCaptioned<TButton>(form, form, "OkButton", "确定", x, y, 75, 25);
  ok->Default = true;
  ok->ModalResult = mrOk;
  TButton *cancel = PlaceCaptioned<TButton>(form, form, "CancelButton", "取消", x + 84, y, 75, 25);
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
}

// Swatch cell size in pixels, so the grid is 160 by 108.
constexpr int kCellW = 20, kCellH = 18;

class TColorChooserForm : public TForm {
 public:
  explicit TColorChooserForm(COLORREF initial) : TForm(nullptr) {
    PrepareDialogForm(this, "颜色", 300, 200);
    // The sample is placed before the edits and Show, because Show and each edit's OnChange
    // invalidate it.
    swatches_ = PlaceNamed<TPaintBox>(this, this, "Swatches", 12, 12, 8 * kCellW, 6 * kCellH);
    swatches_->OnPaint = [this](TObject *) { PaintSwatches(); };
    swatches_->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int x, int y) { TakeSwatch(x, y); };
    sample_ = PlaceNamed<TPaintBox>(this, this, "Sample", 190, 12, 98, 40);
    sample_->OnPaint = [this](TObject *) { PaintSample(); };
    edits_[0] = PlacePart("RedEdit", "红:", 62);
    edits_[1] = PlacePart("GreenEdit", "绿:", 88);
    edits_[2] = PlacePart("BlueEdit", "蓝:", 114);
    PlaceOkCancel(this, 130, 164);
    Show(initial);
    DoCreate();
  }

  COLORREF Chosen() const {
    // The colour comes from the edit text, not from a stored value, so a typed value is picked up
    // as it stands: an empty edit gives 0 and "300" gives 255.
    return RGB(ReadPart(edits_[0]->Text), ReadPart(edits_[1]->Text), ReadPart(edits_[2]->Text));
  }

 private:
  TEdit *PlacePart(const char *name, const char *caption, int y) {
    PlaceControl<TLabel>(this, this, 190, y + 4, 28, 14)->Caption = caption;
    TEdit *e = PlaceNamed<TEdit>(this, this, name, 222, y, 66, 21);
    e->MaxLength = 3;
    e->OnChange = [this](TObject *) { sample_->Invalidate(); };
    return e;
  }
  // The three edits show a colour.
  void Show(COLORREF c) {
    edits_[0]->Text = std::to_string(GetRValue(c));
    edits_[1]->Text = std::to_string(GetGValue(c));
    edits_[2]->Text = std::to_string(GetBValue(c));
    sample_->Invalidate();
  }
  void TakeSwatch(int x, int y) {
    // Clicks outside the grid are ignored. Inside it, x=45, y=40 gives column 2, row 2, index 18,
    // matching BasicColors' row-major order.
    if (x < 0 || y < 0 || x >= 8 * kCellW || y >= 6 * kCellH) return;
    Show(BasicColors()[(y / kCellH) * 8 + x / kCellW]);
  }
  void PaintSwatches() {
    TCanvas *c = swatches_->Canvas;
    for (int i = 0; i < kBasicColorCount; ++i) {
      RECT r{(i % 8) * kCellW, (i / 8) * kCellH, (i % 8 + 1) * kCellW, (i / 8 + 1) * kCellH};
      c->Brush->Color = clBtnShadow;
      c->FillRect(r);
      c->Brush->Color = static_cast<TColor>(BasicColors()[i]);
      // The cell is first filled with the shadow colour, then the colour is inset by 2 pixels,
      // which leaves a 2-pixel frame.
      c->FillRect(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
    }
  }
  void PaintSample() {
    TCanvas *c = sample_->Canvas;
    c->Brush->Color = clBlack;
    c->FillRect(RECT{0, 0, sample_->Width, sample_->Height});
    c->Brush->Color = static_cast<TColor>(Chosen());
    // A 1-pixel black border is left around the colour.
    c->FillRect(RECT{1, 1, sample_->Width - 1, sample_->Height - 1});
  }

  TPaintBox *swatches_;
  TPaintBox *sample_;
  TEdit *edits_[3] = {};
};

// The faces the text layer draws, and the colours of the font form.
const char *const kFaces[] = {"宋体", "新宋体", "仿宋", "楷体", "黑体", "微软雅黑",
                              "Arial", "Tahoma", "Times New Roman", "Courier New"};
struct NamedColor {
  const char *name;
  COLORREF color;
};
const NamedColor kFontColors[] = {
    {"黑色", RGB(0, 0, 0)},       {"褐红", RGB(128, 0, 0)},     {"绿色", RGB(0, 128, 0)},
    {"橄榄色", RGB(128, 128, 0)}, {"深蓝", RGB(0, 0, 128)},     {"紫色", RGB(128, 0, 128)},
    {"深青", RGB(0, 128, 128)},   {"灰色", RGB(128, 128, 128)}, {"银色", RGB(192, 192, 192)},
    {"红色", RGB(255, 0, 0)},     {"亮绿", RGB(0, 255, 0)},     {"黄色", RGB(255, 255, 0)},
    {"蓝色", RGB(0, 0, 255)},     {"紫红", RGB(255, 0, 255)},   {"青色", RGB(0, 255, 255)},
    {"白色", RGB(255, 255, 255)},
};
constexpr int kFontColorCount = static_cast<int>(sizeof kFontColors / sizeof kFontColors[0]);

int PointsOfHeight(LONG height) {
  // A zero height is shown as 9 points.
  if (height == 0) return 9;
  const LONG em = height < 0 ? -height : height;
  // The pixel height is converted to points at 96 per inch, rounded to nearest: -12 gives
  // (864+48)/96 = 9. Positive and negative heights are treated alike, with a minimum of 1.
  return std::max(1, static_cast<int>((em * 72 + 48) / 96));
}

class TFontChooserForm : public TForm {
 public:
  TFontChooserForm(const LOGFONTA &lf, bool effects, COLORREF color) : TForm(nullptr), color_(color) {
    // Without effects, the underline, strike-out and colour controls are never created. Their
    // pointers stay null, and Fill and Take skip them.
    PrepareDialogForm(this, "字体", 300, effects ? 196 : 150);
    PlaceCaptioned<TLabel>(this, this, "FaceLabel", "字体:", 12, 16, 40, 14);
    faces_ = PlaceNamed<TComboBox>(this, this, "FaceBox", 60, 12, 150, 21);
    faces_->Style = csDropDownList;
    PlaceCaptioned<TLabel>(this, this, "SizeLabel", "大小:", 220, 16, 36, 14);
    size_ = PlaceNamed<TEdit>(this, this, "SizeEdit", 256, 12, 32, 21);
    size_->MaxLength = 3;
    bold_ = PlaceCaptioned<TCheckBox>(this, this, "BoldBox", "粗体", 12, 46, 80, 17);
    italic_ = PlaceCaptioned<TCheckBox>(this, this, "ItalicBox", "斜体", 100, 46, 80, 17);
    if (effects) {
      underline_ = PlaceCaptioned<TCheckBox>(this, this, "UnderlineBox", "下划线", 12, 72, 80, 17);
      strikeOut_ = PlaceCaptioned<TCheckBox>(this, this, "StrikeOutBox", "删除线", 100, 72, 80, 17);
      PlaceCaptioned<TLabel>(this, this, "ColorLabel", "颜色:", 12, 106, 40, 14);
      colors_ = PlaceNamed<TComboBox>(this, this, "ColorBox", 60, 102, 150, 21);
      colors_->Style = csDropDownList;
    }
    PlaceOkCancel(this, 130, effects ? 160 : 114);
    Fill(lf);
    DoCreate();
  }

  // The chosen font into lf (the rest of it untouched), its colour and size.
  void Take(LOGFONTA *lf, COLORREF *color, INT *tenths) const {
    AnsiString face = faces_->ItemIndex >= 0 ? AnsiString(faces_->Items->Strings[faces_->ItemIndex]) : AnsiString();
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    // The name is zeroed first and copied to at most one byte short of the buffer, so it always
    // stays terminated.
    std::memcpy(lf->lfFaceName, face.data(), std::min(face.size(), sizeof lf->lfFaceName - 1));
    int points = std::max(1, ReadPart(size_->Text));
    // Points are converted back to a negative pixel height at 96 per inch: 9 points gives -12.
    lf->lfHeight = -MulDiv(points, 96, 72);
    lf->lfWeight = bold_->Checked ? FW_BOLD : FW_NORMAL;
    lf->lfItalic = italic_->Checked ? 1 : 0;
    if (underline_ != nullptr) lf->lfUnderline = underline_->Checked ? 1 : 0;
    if (strikeOut_ != nullptr) lf->lfStrikeOut = strikeOut_->Checked ? 1 : 0;
    *tenths = points * 10;
    if (colors_ != nullptr) *color = ChosenColor();
  }

 private:
  void Fill(const LOGFONTA &lf) {
    const AnsiString face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    for (const char *f : kFaces) faces_->Items->Add(f);
    // A starting face outside kFaces is appended, so it can still be shown as chosen.
    if (!face.empty() && faces_->Items->IndexOf(face) < 0) faces_->Items->Add(face);
    // An empty face selects 宋体. If the face is not found, max(0, ...) falls back to the first
    // item.
    faces_->ItemIndex = std::max(0, static_cast<int>(faces_->Items->IndexOf(face.empty() ? AnsiString("宋体") : face)));
    size_->Text = std::to_string(PointsOfHeight(lf.lfHeight));
    bold_->Checked = lf.lfWeight >= FW_BOLD;
    italic_->Checked = lf.lfItalic != 0;
    if (underline_ != nullptr) underline_->Checked = lf.lfUnderline != 0;
    if (strikeOut_ != nullptr) strikeOut_->Checked = lf.lfStrikeOut != 0;
    if (colors_ == nullptr) return;
    int chosen = -1;
    for (int i = 0; i < kFontColorCount; ++i) {
      colors_->Items->Add(kFontColors[i].name);
      // If two entries held the same colour, the later index would win.
      if (kFontColors[i].color == color_) chosen = i;
    }
    // A colour not among the 16 stays chosen as "自定义".
    if (chosen < 0) {
      colors_->Items->Add("自定义");
      chosen = kFontColorCount;
    }
    colors_->ItemIndex = chosen;
  }
  COLORREF ChosenColor() const {
    const int i = colors_->ItemIndex;
    // The "自定义" item sits at index kFontColorCount and returns the starting colour unchanged.
    return i >= 0 && i < kFontColorCount ? kFontColors[i].color : color_;
  }

  COLORREF color_;
  TComboBox *faces_;
  TEdit *size_;
  TCheckBox *bold_;
  TCheckBox *italic_;
  TCheckBox *underline_ = nullptr;
  TCheckBox *strikeOut_ = nullptr;
  TComboBox *colors_ = nullptr;
};

}  // namespace

const COLORREF *BasicColors() {
  // The table is built once, on the first call. Entry i is row i/8, column i%8, the same order the
  // swatch grid uses.
  static const auto table = [] {
    std::array<COLORREF, kBasicColorCount> t{};
    for (int i = 0; i < kBasicColorCount; ++i) t[static_cast<size_t>(i)] = MakeBasic(i / 8, i % 8);
    return t;
  }();
  return table.data();
}

BOOL ChooseColorA(LPCHOOSECOLORA lpcc) {
  if (lpcc == nullptr || lpcc->lStructSize != sizeof(CHOOSECOLORA)) return FALSE;
  // The starting colour is read only with CC_RGBINIT, masked to its low 24 bits; otherwise black
  // is used. On cancel, rgbResult is not written.
  TColorChooserForm form((lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult & 0xFFFFFF : 0);
  if (form.ShowModal() != mrOk) return FALSE;
  lpcc->rgbResult = form.Chosen();
  return TRUE;
}

BOOL ChooseFontA(LPCHOOSEFONTA lpcf) {
  if (lpcf == nullptr || lpcf->lStructSize != sizeof(CHOOSEFONTA) || lpcf->lpLogFont == nullptr) return FALSE;
  LOGFONTA start{};
  // Without CF_INITTOLOGFONTSTRUCT, the form starts from an all-zero font, which Fill shows as 宋体
  // at 9 points.
  if (lpcf->Flags & CF_INITTOLOGFONTSTRUCT) start = *lpcf->lpLogFont;
  const bool effects = (lpcf->Flags & CF_EFFECTS) != 0;
  TFontChooserForm form(start, effects, lpcf->rgbColors & 0xFFFFFF);
  if (form.ShowModal() != mrOk) return FALSE;
  // Take writes only some fields, so without the init flag the caller's struct is cleared first
  // and the rest stays zero.
  if (!(lpcf->Flags & CF_INITTOLOGFONTSTRUCT)) *lpcf->lpLogFont = LOGFONTA{};
  form.Take(lpcf->lpLogFont, &lpcf->rgbColors, &lpcf->iPointSize);
  return TRUE;
}

bool TColorDialog::Execute() {
  CHOOSECOLORA cc;
  // ColorToRGB turns the TColor into a plain RGB value before it goes into the structure.
  cc.rgbResult = ColorToRGB(Color);
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&cc)) return false;
  Color = static_cast<TColor>(cc.rgbResult);
  return true;
}

// The dialog owns Font and deletes it in its destructor.
TFontDialog::TFontDialog(TComponent *AOwner) : TComponent(AOwner), Font(new TFont) {}

TFontDialog::~TFontDialog() { delete Font; }

bool TFontDialog::Execute() {
  LOGFONTA lf{};
  const AnsiString name = Font->Name;
  // The face name is truncated to fit the buffer with its terminator; lf was zero-initialized, so
  // the remaining bytes are already 0.
  std::memcpy(lf.lfFaceName, name.data(), std::min(name.size(), sizeof lf.lfFaceName - 1));
  lf.lfHeight = Font->Height;
  const TFontStyles style = Font->Style;
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = Font->Charset;
  CHOOSEFONTA cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  cf.rgbColors = ColorToRGB(Font->Color);
  if (!ChooseFontA(&cf)) return false;
  // Only the fields Take writes are read back. lfCharSet passes through untouched, and
  // Font->Charset is not reassigned.
  Font->Name = AnsiString(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
  Font->Height = lf.lfHeight;
  TFontStyles chosen;
  if (lf.lfWeight >= FW_BOLD) chosen << fsBold;
  if (lf.lfItalic) chosen << fsItalic;
  if (lf.lfUnderline) chosen << fsUnderline;
  if (lf.lfStrikeOut) chosen << fsStrikeOut;
  Font->Style = chosen;
  Font->Color = static_cast<TColor>(cf.rgbColors);
  return true;
}
