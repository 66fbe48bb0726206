// TZKPageTab: a horizontal strip of sheet tabs (trapezoids hanging from the
// top edge) with a spin button at each end that scrolls the tabs when they
// do not all fit. Up to 128 titles; one is active.
//
// The setters paint at once on the control's canvas; a WM_PAINT repaints
// the whole strip (Paint).
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdStrings.h"

using TTitleChangeEvent = std::function<void(TObject *Sender, int TabIndex)>;

class TZKPageTab : public TCustomControl {
  TColor GetColorProp() const { return FColor; }
  TFont *GetFontProp() const { return TControl::Font; }
  TColor GetActiveFontColor() const { return FActiveFontColor; }
  TColor GetBorderColor() const { return FBorderColor; }
  TColor GetArrowColor() const { return FArrowColor; }
  TColor GetButtonColor() const { return FButtonColor; }
  TColor GetActiveButtonColor() const { return FActiveButtonColor; }
  int GetSlope() const { return FSlope; }
  TStrings *GetTitles() const { return FTitles; }

 public:
  static constexpr int kMaxTitles = 128;

  explicit TZKPageTab(TComponent *AOwner);
  ~TZKPageTab() override;

  // Each setter paints what it changed at once.
  void SetColor(TColor Value);
  void SetFont(TFont *Value);
  void SetFontColor(TColor Value);
  void SetActiveFontColor(TColor Value);
  void SetBorderColor(TColor Value);
  void SetArrowColor(TColor Value);
  void SetButtonColor(TColor Value);
  void SetActiveButtonColor(TColor Value);
  void SetSlope(int Value);
  void SetTitles(TStrings *Value);

  TProperty<TZKPageTab, TColor, &TZKPageTab::GetColorProp, &TZKPageTab::SetColor> Color{this};
  // Assigning copies the font.
  TProperty<TZKPageTab, TFont *, &TZKPageTab::GetFontProp, &TZKPageTab::SetFont> Font{this};
  TProperty<TZKPageTab, TColor, &TZKPageTab::GetActiveFontColor, &TZKPageTab::SetActiveFontColor>
      ActiveFontColor{this};
  TProperty<TZKPageTab, TColor, &TZKPageTab::GetBorderColor, &TZKPageTab::SetBorderColor> BorderColor{
      this};
  TProperty<TZKPageTab, TColor, &TZKPageTab::GetArrowColor, &TZKPageTab::SetArrowColor> ArrowColor{this};
  TProperty<TZKPageTab, TColor, &TZKPageTab::GetButtonColor, &TZKPageTab::SetButtonColor> ButtonColor{
      this};
  TProperty<TZKPageTab, TColor, &TZKPageTab::GetActiveButtonColor, &TZKPageTab::SetActiveButtonColor>
      ActiveButtonColor{this};
  TProperty<TZKPageTab, int, &TZKPageTab::GetSlope, &TZKPageTab::SetSlope> Slope{this};
  // Assigning copies the list (SetTitles).
  TProperty<TZKPageTab, TStrings *, &TZKPageTab::GetTitles, &TZKPageTab::SetTitles> Titles{this};

  TTitleChangeEvent OnTitleChange;

  void ClearTitle();
  void AddTitle(const char *AText);
  // Makes a title active and scrolls it into view.
  void SetActiveTabItem(int Index);

  void WndProc(TMessage &Message) override;

  // Steps of the painting, each on the canvas.
  void PaintSpinButtons();
  void CalculateTitlesWidth();
  void CalculateTabRects();
  void PaintTitles();
  void PaintActiveTitle();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void KeyDown(WORD &Key, TShiftState Shift);
  virtual void KeyUp(WORD &Key, TShiftState Shift);
  bool DoKeyDown(WORD &Key, TShiftState Shift) override;
  bool DoKeyUp(WORD &Key, TShiftState Shift) override;
  void FontChanged() override;
  void BoundsChanged() override;

  RECT FLeftButtonRect{}, FRightButtonRect{};
  POINT FLeftArrow[3]{}, FRightArrow[3]{};
  POINT FLeftArrowDown[3]{}, FRightArrowDown[3]{};
  RECT FTabRects[kMaxTitles]{};
  int FTitleWidths[kMaxTitles]{};
  int FFirstIndex = 0;
  int FLastIndex = 0;
  int FActiveIndex = 0;
  BYTE FSpinState = 255;  // 255 none, 0 left button held, 1 right button held
  TColor FColor;
  TColor FActiveFontColor;
  TColor FBorderColor;
  TColor FArrowColor;
  TColor FButtonColor;
  TColor FActiveButtonColor;
  int FSlope;
  TStringList *FTitles;

 private:
  // Runs a painting step now: on the paint DC inside Paint, else on a DC of
  // the window (nothing before the window exists).
  template <class F>
  void PaintNow(F step);
  // The spin buttons and their arrows, from the size and the font.
  void LayOutButtons();
  // Inside Paint, or with a window to take a DC of.
  bool CanPaint() const;
  // The first title to show so that `index` is the last one shown (or the
  // first, when it alone is wider than the strip).
  int ScrolledFirstFor(int index) const;
  // The trapezoid of a tab rectangle.
  void DrawTrapezoid(const RECT &r);
  void DrawSliver();
  int TitleCount() const;
  bool painting_ = false;
};
