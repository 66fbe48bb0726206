// Choosing a colour and a font: ChooseColorA and ChooseFontA over our own
// modal forms, and the class library's TColorDialog and TFontDialog over
// them.
//
// The colour form shows 48 basic colours (a click takes one), the red, green
// and blue parts in edits (0-255; typing changes the colour shown), OK and
// Cancel. The font form shows the face, the size in points, bold, italic,
// underline and strikeout, and (with CF_EFFECTS) the colour among the 16
// basic ones. Their controls are named for tests: Swatches, RedEdit,
// GreenEdit, BlueEdit, Sample, FaceBox, SizeEdit, BoldBox, ItalicBox,
// UnderlineBox, StrikeOutBox, ColorBox, OkButton, CancelButton.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLORA {
  DWORD lStructSize = sizeof(CHOOSECOLORA);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;  // in with CC_RGBINIT (else black); out, the chosen colour
  COLORREF *lpCustColors = nullptr;  // not used
  DWORD Flags = 0;
};
using LPCHOOSECOLORA = CHOOSECOLORA *;

// TRUE with rgbResult set on OK; FALSE on Cancel or a bad structure.
BOOL ChooseColorA(LPCHOOSECOLORA lpcc);
#define ChooseColor ChooseColorA

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;

struct CHOOSEFONTA {
  DWORD lStructSize = sizeof(CHOOSEFONTA);
  HWND hwndOwner = nullptr;
  LPLOGFONTA lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT; out, the chosen font
  INT iPointSize = 0;              // out, tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;          // in and out with CF_EFFECTS
};
using LPCHOOSEFONTA = CHOOSEFONTA *;

// TRUE on OK: lpLogFont gets the face, the height (-points at 96 pixels per
// inch), weight 700 or 400, italic, underline and strikeout (the last two
// only with CF_EFFECTS), iPointSize and, with CF_EFFECTS, rgbColors.
BOOL ChooseFontA(LPCHOOSEFONTA lpcf);
#define ChooseFont ChooseFontA

// The 48 basic colours of the colour form, row by row (8 to a row).
const COLORREF *BasicColors();
constexpr int kBasicColorCount = 48;

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent *AOwner) : TComponent(AOwner) {}
  // In, the colour shown first; after OK, the chosen one.
  TColor Color = clBlack;
  virtual bool Execute();
};

class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent *AOwner);
  ~TFontDialog() override;
  // In, the font shown first; after OK, the chosen one (name, height,
  // style and colour).
  TFont *const Font;
  virtual bool Execute();
};
