// Tab controls: TCustomTabControl (a row of tabs on top, or at the bottom,
// over a framed body, in the classic look), TTabControl (tabs from a string
// list; the controls on it stay whatever the tab), and TPageControl with its
// TTabSheet pages (one page shown at a time, in the body).
//
// A click on a tab, the Left and Right keys on the focused control and
// Ctrl+Tab / Ctrl+Shift+Tab while the focus is inside it select another tab:
// OnChanging may refuse, then the selection moves and OnChange fires.
// Setting TabIndex / ActivePage from code fires neither. Tabs that do not
// fit in one row are spread over several rows with MultiLine, else scrolled
// by two arrow buttons at the end of the row. The tab control messages
// (TCM_GETITEMRECT and its neighbours) are answered, so a control that
// paints the tabs itself finds them where the control lays them out.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdStrings.h"

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam the tab, lParam RECT*
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;   // the old selection
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;     // lParam TCHITTESTINFO*
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;  // wParam TRUE: body to whole; lParam RECT*
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEM = 0x0006;
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};

enum TTabPosition { tpTop, tpBottom };

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;
class TCustomTabControl;
using TDrawTabEvent =
    std::function<void(TCustomTabControl *Control, int TabIndex, const RECT &Rect, bool Active)>;

class TCustomTabControl : public TCustomControl {
  int GetTabIndex() const { return tabIndex_; }
  void SetTabIndexProp(int v) { SetTabIndex(v); }
  bool GetMultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  TTabPosition GetTabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition v);
  int GetTabHeight() const { return tabHeight_; }
  void SetTabHeight(int v);
  int GetTabWidth() const { return tabWidth_; }
  void SetTabWidth(int v);
  bool GetOwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  RECT GetDisplayRect() const { return DisplayRectOf(); }

 public:
  explicit TCustomTabControl(TComponent *AOwner);

  // The selected tab, -1 none.
  TProperty<TCustomTabControl, int, &TCustomTabControl::GetTabIndex, &TCustomTabControl::SetTabIndexProp>
      TabIndex{this};
  TProperty<TCustomTabControl, bool, &TCustomTabControl::GetMultiLine, &TCustomTabControl::SetMultiLine>
      MultiLine{this};
  TProperty<TCustomTabControl, TTabPosition, &TCustomTabControl::GetTabPosition,
            &TCustomTabControl::SetTabPosition>
      TabPosition{this};
  // 0: from the font.
  TProperty<TCustomTabControl, int, &TCustomTabControl::GetTabHeight, &TCustomTabControl::SetTabHeight>
      TabHeight{this};
  // 0: each tab as wide as its text.
  TProperty<TCustomTabControl, int, &TCustomTabControl::GetTabWidth, &TCustomTabControl::SetTabWidth>
      TabWidth{this};
  // OnDrawTab paints each tab's face.
  TProperty<TCustomTabControl, bool, &TCustomTabControl::GetOwnerDraw, &TCustomTabControl::SetOwnerDraw>
      OwnerDraw{this};
  // The tab under the pointer is drawn in the hot colour.
  bool HotTrack = false;
  // The body inside the frame: where pages and aligned controls go.
  TReadProperty<TCustomTabControl, RECT, &TCustomTabControl::GetDisplayRect> DisplayRect{this};

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;

  // The rectangle of a tab in client coordinates (empty when it is
  // scrolled out of sight or does not exist).
  RECT TabRect(int Index) const;
  // The tab at a client point, -1 none.
  int IndexOfTabAt(int X, int Y) const;
  int RowCount() const;
  // Selects the next (or previous) tab, wrapping, as the keys do: true
  // when the selection moved.
  bool SelectNextTab(bool GoForward);

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  // The tabs shown: their number and texts (none while the control is
  // being built or freed).
  virtual int TabCount() const { return 0; }
  virtual AnsiString TabText(int) const { return AnsiString(); }
  virtual bool CanChange();
  virtual void Change();
  // Moves the selection (no events); the page control shows the page.
  virtual void SetTabIndex(int Value);
  // Selects as the user does: CanChange, then the change, then Change.
  bool UserSelect(int Index);
  // The tabs changed (added, removed, renamed).
  void TabsChanged();
  // A tab was inserted or deleted at Index: the selection follows as the
  // Windows control moves it.
  void TabInserted(int Index);
  void TabDeleted(int Index);

  void Paint() override;
  void AlignControls(RECT &Rect) override;
  void FontChanged() override;
  void BoundsChanged() override;
  RECT DisplayRectOf() const;

  int tabIndex_ = -1;

 private:
  struct Layout {
    std::vector<RECT> tabs;  // per tab (empty: not shown)
    int rows = 0;
    int rowHeight = 0;
    int bandHeight = 0;     // from the edge to the body
    bool scroll = false;    // the row does not fit: arrows shown
    RECT left{}, right{};   // the arrow buttons
  };
  Layout LayOut() const;
  int TabRowHeight() const;
  int TextWidth(const AnsiString &s) const;
  void PaintTab(HDC dc, int index, RECT r, bool selected, bool hot);

  bool multiLine_ = false;
  TTabPosition tabPosition_ = tpTop;
  int tabHeight_ = 0;
  int tabWidth_ = 0;
  bool ownerDraw_ = false;
  int firstTab_ = 0;  // the first tab shown when the row scrolls
  int hot_ = -1;
};

class TTabControl;

// The tab texts of a tab control.
class TTabStrings : public TStrings {
 public:
  explicit TTabStrings(TTabControl *control) : control_(control) {}
  void Insert(int Index, const AnsiString &S) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString &S) override;
  TObject *GetObject(int Index) const override;
  void PutObject(int Index, TObject *AObject) override;
  int GetCount() const override;

 private:
  TTabControl *control_;
};

class TTabControl : public TCustomTabControl {
  TStrings *GetTabs() const { return tabs_; }
  void SetTabs(TStrings *v) { tabs_->Assign(v); }

 public:
  explicit TTabControl(TComponent *AOwner);
  ~TTabControl() override;

  TProperty<TTabControl, TStrings *, &TTabControl::GetTabs, &TTabControl::SetTabs> Tabs{this};

 protected:
  int TabCount() const override { return static_cast<int>(items_.size()); }
  AnsiString TabText(int Index) const override;

 private:
  friend class TTabStrings;
  struct Item {
    AnsiString text;
    TObject *object = nullptr;
  };
  std::vector<Item> items_;
  TTabStrings *tabs_;
};

class TPageControl;

// A page of a page control: a container shown while its tab is selected.
class TTabSheet : public TWinControl {
  TPageControl *GetPageControl() const { return pageControl_; }
  void SetPageControl(TPageControl *v);
  int GetPageIndex() const;
  void SetPageIndex(int v);
  bool GetTabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  int GetTabIndexOf() const;

 public:
  explicit TTabSheet(TComponent *AOwner);
  ~TTabSheet() override;

  // Setting it makes the page control the Parent.
  TProperty<TTabSheet, TPageControl *, &TTabSheet::GetPageControl, &TTabSheet::SetPageControl> PageControl{
      this};
  // The place among the pages.
  TProperty<TTabSheet, int, &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex> PageIndex{this};
  // A page without a visible tab cannot be selected by the user.
  TProperty<TTabSheet, bool, &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible> TabVisible{this};
  // The index of its tab among the visible tabs, -1 when hidden.
  TReadProperty<TTabSheet, int, &TTabSheet::GetTabIndexOf> TabIndex{this};
  int ImageIndex = -1;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  void SetParent(TWinControl *AParent) override;
  void Dispatch(void *Message) override;

 private:
  friend class TPageControl;
  TPageControl *pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TCustomTabControl {
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet *GetPage(int Index) const;
  TTabSheet *GetActivePage() const { return active_; }
  void SetActivePage(TTabSheet *v);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int v);

 public:
  explicit TPageControl(TComponent *AOwner);
  ~TPageControl() override;

  TReadProperty<TPageControl, int, &TPageControl::GetPageCount> PageCount{this};
  TIndexedReadProperty<TPageControl, TTabSheet *, &TPageControl::GetPage> Pages{this};
  TProperty<TPageControl, TTabSheet *, &TPageControl::GetActivePage, &TPageControl::SetActivePage> ActivePage{
      this};
  TProperty<TPageControl, int, &TPageControl::GetActivePageIndex, &TPageControl::SetActivePageIndex>
      ActivePageIndex{this};

  // The page after (or before) CurrentPage, wrapping; with CheckTabVisible
  // only pages with a visible tab count. Null when there is none.
  TTabSheet *FindNextPage(TTabSheet *CurrentPage, bool GoForward, bool CheckTabVisible) const;
  // Selects the next page as the user does (OnChanging may refuse).
  void SelectNextPage(bool GoForward);

 protected:
  int TabCount() const override;
  AnsiString TabText(int Index) const override;
  void SetTabIndex(int Value) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet *Page);
  void RemovePage(TTabSheet *Page);
  void MovePage(TTabSheet *Page, int Index);
  void PageTabChanged();
  TTabSheet *TabPage(int Tab) const;  // the page of a visible tab
  int PageTab(const TTabSheet *Page) const;  // the visible tab of a page, -1
  void ShowActive(TTabSheet *Page);

  std::vector<TTabSheet *> pages_;
  TTabSheet *active_ = nullptr;
};
