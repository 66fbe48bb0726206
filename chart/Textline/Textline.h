// TTextLineDlg: the dialog 请输入文字 that asks the text and the font of a
// new text figure on the K-line chart. It works on the figure's own fields,
// passed by address: the text (256 bytes), the font face (32 bytes), the
// colour, the style bits (1 bold, 2 italic, 4 underline, 8 strikeout), the
// font height and the text's measured extent.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TLine;

class TTextLineDlg : public TForm {
 public:
  static constexpr size_t kTextSize = 256;
  static constexpr size_t kFaceSize = 32;
  // Below this weighted brightness (299 red + 587 green + 114 blue) the
  // chart background counts as dark and the text starts white.
  static constexpr int kDarkThreshold = 128000;

  // Keeps the addresses and presets a 15-pixel regular Tahoma in white on a
  // dark background, else in black; the edit starts empty.
  TTextLineDlg(TComponent *AOwner, char *text, char *face, COLORREF *colour, int32_t *style, int32_t *height,
               SIZE *extent);
  ~TTextLineDlg() override;

  TEdit *Edit1;
  TButton *Button1;  // 确定, the default button
  TButton *Button2;  // 取消
  TButton *Button3;  // 字体(&F)
  TFontDialog *FontDialog1;

  // 确定: keeps the text (at most 255 bytes, cut at a character boundary)
  // and measures it in the figure's font; an empty text cancels.
  void Button1Click(TObject *Sender);
  // 字体(&F): the font dialog over the figure's colour; on OK its height,
  // style, colour and face (at most 31 bytes).
  void Button3Click(TObject *Sender);

  // Takes a chosen font: its height, style bits, colour and face (cut to
  // 31 bytes at a character boundary).
  void TakeFont(TFont &font);

  // Whether a colour counts as dark by the threshold above.
  static bool IsDark(COLORREF colour);

 private:
  void MeasureText();

  char *text_;
  char *face_;
  COLORREF *colour_;
  int32_t *style_;
  int32_t *height_;
  SIZE *extent_;
};

// Shows the dialog modally over a new text figure (with the modal flags
// raised meanwhile); true when the figure keeps a text.
bool EditTextLine(TLine *line);
