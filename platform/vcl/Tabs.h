// The tab set: a row of sheet tabs hanging from a line along the top, as
// under a spreadsheet, from Tabs (a string list) with one selected tab.
//
// Selecting a tab (a press of the left button on it, TabIndex set from code
// or SelectNext) asks OnChange first, which may refuse; a change that went
// through repaints and fires OnClick. With Style tsOwnerDraw OnMeasureTab
// gives each tab's width and OnDrawTab paints its face. The tabs start at
// StartMargin from FirstIndex; when AutoScroll is set and they do not all
// fit, two arrow buttons at the right end scroll them by one tab.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdStrings.h"

enum TTabStyle { tsStandard, tsOwnerDraw };

using TTabChangeEvent = std::function<void(TObject *Sender, int NewTab, bool &AllowChange)>;
using TMeasureTabEvent = std::function<void(TObject *Sender, int Index, int &TabWidth)>;
using TDrawTabSetEvent =
    std::function<void(TObject *Sender, TCanvas *TabCanvas, const RECT &R, int Index, bool Selected)>;

class TTabSet : public TCustomControl {
  TStrings *GetTabs() const { return tabs_; }
  void SetTabs(TStrings *v) { tabs_->Assign(v); }
  int GetTabIndex() const { return tabIndex_; }
  void SetTabIndexProp(int v) { SetTabIndex(v); }
  int GetFirstIndex() const { return firstIndex_; }
  void SetFirstIndex(int v);
  int GetStartMargin() const { return startMargin_; }
  void SetStartMargin(int v);
  int GetEndMargin() const { return endMargin_; }
  void SetEndMargin(int v);
  int GetTabHeight() const { return tabHeight_; }
  void SetTabHeight(int v);
  TTabStyle GetStyle() const { return style_; }
  void SetStyle(TTabStyle v);
  TColor GetSelectedColor() const { return selectedColor_; }
  void SetSelectedColor(TColor v);
  TColor GetUnselectedColor() const { return unselectedColor_; }
  void SetUnselectedColor(TColor v);
  TColor GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor v);
  int GetVisibleTabs() const;

 public:
  explicit TTabSet(TComponent *AOwner);
  ~TTabSet() override;

  TProperty<TTabSet, TStrings *, &TTabSet::GetTabs, &TTabSet::SetTabs> Tabs{this};
  // The selected tab, -1 none; setting it asks OnChange (see above).
  TProperty<TTabSet, int, &TTabSet::GetTabIndex, &TTabSet::SetTabIndexProp> TabIndex{this};
  // The first tab shown.
  TProperty<TTabSet, int, &TTabSet::GetFirstIndex, &TTabSet::SetFirstIndex> FirstIndex{this};
  TProperty<TTabSet, int, &TTabSet::GetStartMargin, &TTabSet::SetStartMargin> StartMargin{this};
  TProperty<TTabSet, int, &TTabSet::GetEndMargin, &TTabSet::SetEndMargin> EndMargin{this};
  TProperty<TTabSet, int, &TTabSet::GetTabHeight, &TTabSet::SetTabHeight> TabHeight{this};
  TProperty<TTabSet, TTabStyle, &TTabSet::GetStyle, &TTabSet::SetStyle> Style{this};
  TProperty<TTabSet, TColor, &TTabSet::GetSelectedColor, &TTabSet::SetSelectedColor> SelectedColor{this};
  TProperty<TTabSet, TColor, &TTabSet::GetUnselectedColor, &TTabSet::SetUnselectedColor> UnselectedColor{
      this};
  TProperty<TTabSet, TColor, &TTabSet::GetBackgroundColor, &TTabSet::SetBackgroundColor> BackgroundColor{
      this};
  // How many tabs show from FirstIndex.
  TReadProperty<TTabSet, int, &TTabSet::GetVisibleTabs> VisibleTabs{this};
  bool AutoScroll = true;

  TTabChangeEvent OnChange;
  TMeasureTabEvent OnMeasureTab;
  TDrawTabSetEvent OnDrawTab;

  // The tab at a client point, -1 none.
  int ItemAtPos(POINT Pos) const;
  // The rectangle of a shown tab (empty for a tab out of sight).
  RECT ItemRect(int Index) const;
  // Selects the next (or previous) tab, wrapping.
  void SelectNext(bool Direction);

  void Dispatch(void *Message) override;

 protected:
  virtual bool CanChange(int NewIndex);
  virtual void SetTabIndex(int Value);
  virtual void MeasureTab(int Index, int &TabWidth);
  virtual void DrawTab(TCanvas *TabCanvas, const RECT &R, int Index, bool Selected);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void BoundsChanged() override;

 private:
  struct Layout {
    std::vector<RECT> tabs;  // per tab; empty when not shown
    bool arrows = false;
    RECT left{}, right{};
  };
  Layout LayOut() const;
  int TabWidthOf(int Index) const;
  void TabsChanged();

  TStringList *tabs_;
  int tabIndex_ = -1;
  int firstIndex_ = 0;
  int startMargin_ = 5;
  int endMargin_ = 5;
  int tabHeight_ = 20;
  TTabStyle style_ = tsStandard;
  TColor selectedColor_ = clBtnFace;
  TColor unselectedColor_ = clWindow;
  TColor backgroundColor_ = clBtnFace;
};
