/*
 * A modal dialog collects the text and font for a text figure and writes them straight into the
 * caller's storage through the pointers it is given. The constructor builds the edit box and the
 * OK, Cancel and Font buttons, then overwrites the height, style, face and colour with defaults.
 * OK copies the typed text as GBK, cancels if it is empty, and otherwise measures the text's pixel
 * extent in the chosen font. The Font button lets a font dialog replace the height, style bits,
 * colour and face. EditTextLine points the dialog at a TLine's fields and reports whether OK was
 * pressed.
 */
#include "chart/Textline/Textline.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "chart/Drawline/Drawline.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "views/helpers/ViewFlags.h"

namespace textline {

constexpr int kDefaultHeight = 15;
constexpr const char *kDefaultFace = "Tahoma";
// Bit flags combined in the style value, shared by TakeFont, which sets them, and MeasureText,
// which reads them.
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 4;
constexpr int kStrikeOut = 8;
constexpr DWORD kDefaultCharset = 1;
constexpr DWORD kSwissDefaultPitch = 32;
constexpr int kBackgroundEntry = 0;  // COLOR01

// Pixel layout: the client height becomes 42 + 25 + 8 = 75.
constexpr int kDialogWidth = 306;
constexpr int kMargin = 8;
constexpr int kEditHeight = 21;
constexpr int kButtonTop = 42;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

template <class T>
T *Place(TForm *form, int x, int y, int w, int h) {
  // Each control is owned and parented by the form, so the form frees it.
  T *control = new T(form);
  control->Parent = form;
  control->SetBounds(x, y, w, h);
  return control;
}

}  // namespace textline

TTextLineDlg::TTextLineDlg(TComponent *AOwner, char *text, char *face, COLORREF *colour, int32_t *style,
                           int32_t *height, SIZE *extent)
    : TForm(AOwner), text_(text), face_(face), colour_(colour), style_(style), height_(height), extent_(extent) {
  namespace tl = textline;
  Caption = "请输入文字";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = tl::kDialogWidth;
  ClientHeight = tl::kButtonTop + tl::kButtonHeight + tl::kMargin;
  Edit1 = tl::Place<TEdit>(this, tl::kMargin, tl::kMargin, tl::kDialogWidth - 2 * tl::kMargin, tl::kEditHeight);
  Button1 = tl::Place<TButton>(this, tl::kMargin, tl::kButtonTop, tl::kButtonWidth, tl::kButtonHeight);
  Button1->Caption = "确定";
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2 = tl::Place<TButton>(this, tl::kMargin + tl::kButtonWidth + tl::kMargin, tl::kButtonTop, tl::kButtonWidth,
                               tl::kButtonHeight);
  Button2->Caption = "取消";
  Button2->Cancel = true;
  // Cancel closes the dialog through its ModalResult alone, with no handler.
  Button2->ModalResult = mrCancel;
  Button3 = tl::Place<TButton>(this, tl::kDialogWidth - tl::kMargin - tl::kButtonWidth, tl::kButtonTop,
                               tl::kButtonWidth, tl::kButtonHeight);
  Button3->Caption = "字体(&F)";
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  FontDialog1 = new TFontDialog(this);

  *height_ = tl::kDefaultHeight;
  *style_ = 0;
  // Defaults replace whatever the figure held before the dialog opens: height 15, no style bits,
  // Tahoma, and white or black text by the brightness of colour entry 0.
  GbkCopyToBuffer(tl::kDefaultFace, face_, kFaceSize);
  const auto background = static_cast<COLORREF>(ColorTable[tl::kBackgroundEntry]);
  *colour_ = IsDark(background) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  DoCreate();
}

TTextLineDlg::~TTextLineDlg() { DoDestroy(); }

bool TTextLineDlg::IsDark(COLORREF colour) {
  const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  // Weighted brightness scaled by 1000. For example, pure blue gives 114 × 255 = 29070, compared
  // against kDarkThreshold.
  return 299 * red + 587 * green + 114 * blue < kDarkThreshold;
}

void TTextLineDlg::Button1Click(TObject *) {
  const std::string text = static_cast<std::string>(Edit1->Text);
  GbkCopyToBuffer(text, text_, kTextSize);
  // Empty text closes the dialog as cancelled without measuring.
  if (text_[0] == '\0') {
    ModalResult = mrCancel;
    return;
  }
  MeasureText();
  ModalResult = mrOk;
}

// The extent in a font of the figure's height, weight, italic, underline,
// strikeout and face; italic text leans half its height further right.
void TTextLineDlg::MeasureText() {
  namespace tl = textline;
  const int32_t style = *style_;
  const bool italic = (style & tl::kItalic) != 0;
  char face[kFaceSize];
  std::memcpy(face, face_, sizeof face);
  face[sizeof face - 1] = '\0';
  // Weight 700 for bold, 400 otherwise; the face copy is forced to end in a null byte before it is
  // passed here.
  const HFONT font = CreateFontA(*height_, 0, 0, 0, (style & tl::kBold) != 0 ? 700 : 400, italic,
                                 (style & tl::kUnderline) != 0, (style & tl::kStrikeOut) != 0, tl::kDefaultCharset, 0,
                                 0, 0, tl::kSwissDefaultPitch, face);
  // A memory DC compatible with the screen allows measuring without a window. The old object is
  // restored before the DC and font are deleted.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text_, static_cast<int>(strnlen(text_, kTextSize)), &size);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(HGDI(font));
  // The height may be negative, so its absolute value is used. For example, a height of 15 adds 7
  // px for italic.
  if (italic) size.cx += std::abs(*height_) / 2;
  *extent_ = size;
}

void TTextLineDlg::Button3Click(TObject *) {
  // The font dialog opens with only the current colour preset.
  FontDialog1->Font->Color = static_cast<TColor>(*colour_);
  if (FontDialog1->Execute()) TakeFont(*FontDialog1->Font);
}

void TTextLineDlg::TakeFont(TFont &font) {
  namespace tl = textline;
  const TFontStyles chosen = font.Style;
  *height_ = font.Height;
  *style_ = (chosen.Contains(fsBold) ? tl::kBold : 0) | (chosen.Contains(fsItalic) ? tl::kItalic : 0) |
            (chosen.Contains(fsUnderline) ? tl::kUnderline : 0) | (chosen.Contains(fsStrikeOut) ? tl::kStrikeOut : 0);
  *colour_ = static_cast<COLORREF>(font.Color);
  // The chosen face is stored as GBK, bounded by kFaceSize.
  GbkCopyToBuffer(static_cast<std::string>(font.Name), face_, kFaceSize);
}

bool EditTextLine(TLine *line) {
  // The dialog writes into the line's own fields, including the defaults from its constructor,
  // whether or not OK is pressed; only the return value tells whether to keep the edit.
  auto dialog = std::make_unique<TTextLineDlg>(nullptr, line->Text, line->FontFace, &line->Color, &line->FontStyle,
                                               &line->FontHeight, &line->TextExtent);
  // Key routing is paused and a modal flag set for as long as the dialog is shown.
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  const bool confirmed = dialog->ShowModal() == mrOk;
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  return confirmed;
}
