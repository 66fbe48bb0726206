// The tool bar: a row (or column) of tool buttons with images from an image
// list, optional captions, separators, check buttons and groups of them.
//
// The buttons are windowless controls on the bar, laid out in the order
// they joined it, ButtonWidth x ButtonHeight each (a separator as wide as
// its Width), wrapping after a button with Wrap and, with Wrapable, where
// the row is full. The bar paints them: flat buttons show an edge only
// while hot or pressed, down (checked) ones are sunk. OnAdvancedCustomDraw
// and OnAdvancedCustomDrawButton may paint the bar and each button at the
// pre-paint stage instead (DefaultDraw false skips the bar's own drawing
// of it) and see the post-paint stage after it.
//
// A click on a check button toggles Down before OnClick; in a group
// (Grouped check buttons next to each other) one button is down at a time,
// and with AllowAllUp a down button may be released by a click.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListViews.h"

enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

enum TTBCustomDrawFlag { tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect };
using TTBCustomDrawFlags = TFlagSet<TTBCustomDrawFlag>;

enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TFlagSet<TEdgeBorder>;

class TToolBar;
class TToolButton;

using TTBAdvancedCustomDrawEvent =
    std::function<void(TToolBar *Sender, const RECT &ARect, TCustomDrawStage Stage, bool &DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    std::function<void(TToolBar *Sender, TToolButton *Button, TCustomDrawState State, TCustomDrawStage Stage,
                       TTBCustomDrawFlags &Flags, bool &DefaultDraw)>;

class TToolButton : public TGraphicControl {
  TToolButtonStyle GetStyle() const { return style_; }
  void SetStyle(TToolButtonStyle v);
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  bool GetDown() const { return down_; }
  void SetDown(bool v);
  bool GetWrap() const { return wrap_; }
  void SetWrap(bool v);
  int GetIndex() const;

 public:
  explicit TToolButton(TComponent *AOwner);
  ~TToolButton() override;

  TProperty<TToolButton, TToolButtonStyle, &TToolButton::GetStyle, &TToolButton::SetStyle> Style{this};
  TProperty<TToolButton, int, &TToolButton::GetImageIndex, &TToolButton::SetImageIndex> ImageIndex{this};
  // Pressed in (a check button that is on).
  TProperty<TToolButton, bool, &TToolButton::GetDown, &TToolButton::SetDown> Down{this};
  // The next button starts a new row.
  TProperty<TToolButton, bool, &TToolButton::GetWrap, &TToolButton::SetWrap> Wrap{this};
  // The place on the bar.
  TReadProperty<TToolButton, int, &TToolButton::GetIndex> Index{this};
  // With the neighbouring Grouped check buttons, one is down at a time.
  bool Grouped = false;
  bool AllowAllUp = false;

  void SetParent(TWinControl *AParent) override;
  void SetVisible(bool Value) override;
  void SetText(const AnsiString &Value) override;
  void Click() override;
  // Held down by the mouse now.
  bool Pressed() const { return pressed_; }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Paint() override {}  // the bar paints its buttons

 private:
  friend class TToolBar;
  void Relayout();
  TToolBar *toolBar_ = nullptr;
  TToolButtonStyle style_ = tbsButton;
  int imageIndex_ = -1;
  bool down_ = false;
  bool wrap_ = false;
  bool pressed_ = false;
};

class TToolBar : public TCustomControl {
  int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
  TToolButton *GetButton(int Index) const;
  TCustomImageList *GetImages() const { return images_; }
  void SetImages(TCustomImageList *v);
  int GetButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v);
  int GetButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int v);
  bool GetFlat() const { return flat_; }
  void SetFlat(bool v);
  bool GetShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v);
  bool GetWrapable() const { return wrapable_; }
  void SetWrapable(bool v);
  TEdgeBorders GetEdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(TEdgeBorders v);
  int GetIndent() const { return indent_; }
  void SetIndent(int v);
  int GetRowCount() const;

 public:
  explicit TToolBar(TComponent *AOwner);
  ~TToolBar() override;

  TReadProperty<TToolBar, int, &TToolBar::GetButtonCount> ButtonCount{this};
  TIndexedReadProperty<TToolBar, TToolButton *, &TToolBar::GetButton> Buttons{this};
  TProperty<TToolBar, TCustomImageList *, &TToolBar::GetImages, &TToolBar::SetImages> Images{this};
  TProperty<TToolBar, int, &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth> ButtonWidth{this};
  TProperty<TToolBar, int, &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight> ButtonHeight{this};
  // Buttons without edges until the pointer is over them.
  TProperty<TToolBar, bool, &TToolBar::GetFlat, &TToolBar::SetFlat> Flat{this};
  TProperty<TToolBar, bool, &TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions> ShowCaptions{this};
  // A full row goes on in the next one.
  TProperty<TToolBar, bool, &TToolBar::GetWrapable, &TToolBar::SetWrapable> Wrapable{this};
  // The etched edges along the bar's sides.
  TProperty<TToolBar, TEdgeBorders, &TToolBar::GetEdgeBorders, &TToolBar::SetEdgeBorders> EdgeBorders{this};
  // Room before the first button of each row.
  TProperty<TToolBar, int, &TToolBar::GetIndent, &TToolBar::SetIndent> Indent{this};
  TReadProperty<TToolBar, int, &TToolBar::GetRowCount> RowCount{this};

  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

  // The button under the pointer (null when none).
  TToolButton *HotButton() const { return hot_; }

  void WndProc(TMessage &Message) override;

 protected:
  void Paint() override;
  void AlignControls(RECT &Rect) override;
  void FontChanged() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  virtual void PaintButton(HDC DC, TToolButton *Button, TTBCustomDrawFlags Flags);

 private:
  friend class TToolButton;
  void InsertButton(TToolButton *Button);
  void RemoveButton(TToolButton *Button);
  void ButtonClicked(TToolButton *Button);
  void SetHot(TToolButton *Button);
  RECT Inside() const;  // the client area less the edges
  int ButtonExtent(const TToolButton *Button) const;

  std::vector<TToolButton *> buttons_;
  TCustomImageList *images_ = nullptr;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool flat_ = false;
  bool showCaptions_ = false;
  bool wrapable_ = true;
  TEdgeBorders edgeBorders_{ebTop};
  int indent_ = 0;
  TToolButton *hot_ = nullptr;
  bool tracking_ = false;
};
