// The status bar: a row of panels along the bottom of a form, each with a
// text placed by its Alignment inside a lowered (or raised, or no) bevel,
// or painted by OnDrawPanel; the last panel reaches to the right end. With
// SimplePanel the whole bar shows SimpleText instead.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TStatusPanelStyle { psText, psOwnerDraw };

class TStatusBar;
class TStatusPanels;

class TStatusPanel : public TPersistent {
  AnsiString GetText() const { return text_; }
  void SetText(AnsiString v);
  int GetWidth() const { return width_; }
  void SetWidth(int v);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel GetBevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel v);
  TStatusPanelStyle GetStyle() const { return style_; }
  void SetStyle(TStatusPanelStyle v);
  int GetIndex() const;

 public:
  explicit TStatusPanel(TStatusPanels *Owner) : owner_(Owner) {}

  TProperty<TStatusPanel, AnsiString, &TStatusPanel::GetText, &TStatusPanel::SetText> Text{this};
  TProperty<TStatusPanel, int, &TStatusPanel::GetWidth, &TStatusPanel::SetWidth> Width{this};
  TProperty<TStatusPanel, TAlignment, &TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment> Alignment{this};
  TProperty<TStatusPanel, TStatusPanelBevel, &TStatusPanel::GetBevel, &TStatusPanel::SetBevel> Bevel{this};
  TProperty<TStatusPanel, TStatusPanelStyle, &TStatusPanel::GetStyle, &TStatusPanel::SetStyle> Style{this};
  TReadProperty<TStatusPanel, int, &TStatusPanel::GetIndex> Index{this};

 private:
  friend class TStatusBar;
  void Changed();
  TStatusPanels *owner_;
  AnsiString text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

class TStatusPanels : public TPersistent {
  int GetCount() const { return static_cast<int>(items_.size()); }
  TStatusPanel *GetItem(int Index) const;

 public:
  explicit TStatusPanels(TStatusBar *Bar) : bar_(Bar) {}

  TReadProperty<TStatusPanels, int, &TStatusPanels::GetCount> Count{this};
  TIndexedReadProperty<TStatusPanels, TStatusPanel *, &TStatusPanels::GetItem> Items{this};
  TStatusPanel *operator[](int Index) const { return GetItem(Index); }

  TStatusPanel *Add();
  TStatusPanel *Insert(int Index);
  void Delete(int Index);
  void Clear();

 private:
  friend class TStatusPanel;
  friend class TStatusBar;
  TStatusBar *bar_;
  std::vector<std::unique_ptr<TStatusPanel>> items_;
};

using TDrawPanelEvent = std::function<void(TStatusBar *StatusBar, TStatusPanel *Panel, const RECT &Rect)>;

class TStatusBar : public TCustomControl {
  TStatusPanels *GetPanels() const { return panels_; }
  bool GetSimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  AnsiString GetSimpleText() const { return simpleText_; }
  void SetSimpleText(AnsiString v);
  bool GetSizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool v);

 public:
  explicit TStatusBar(TComponent *AOwner);
  ~TStatusBar() override;

  TReadProperty<TStatusBar, TStatusPanels *, &TStatusBar::GetPanels> Panels{this};
  TProperty<TStatusBar, bool, &TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel> SimplePanel{this};
  TProperty<TStatusBar, AnsiString, &TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText> SimpleText{this};
  // The ridged corner for resizing the form, at the right end.
  TProperty<TStatusBar, bool, &TStatusBar::GetSizeGrip, &TStatusBar::SetSizeGrip> SizeGrip{this};

  TDrawPanelEvent OnDrawPanel;

  // The rectangle of a panel (inside its bevel with TextOnly), in client
  // coordinates; empty for a panel that does not show.
  RECT PanelRect(int Index, bool Inner = false) const;

 protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel *Panel, const RECT &Rect);

 private:
  friend class TStatusPanels;
  friend class TStatusPanel;
  TStatusPanels *panels_;
  bool simplePanel_ = false;
  AnsiString simpleText_;
  bool sizeGrip_ = true;
};
