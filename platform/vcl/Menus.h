// Menus of the class library: menu items in a tree (TMenuItem), the main
// menu of a form (TMainMenu) and popup menus (TPopupMenu), shown through the
// window layer's popup menus.
//
// A popup shows the visible items of its tree: a caption "-" is a
// separator, "&" marks the accelerator letter, a ShortCut is shown right of
// the caption. Before a submenu opens, its parent item's OnClick runs, so
// that the handler can fill it. The choice runs the chosen item's Click
// after the menu has closed. The menu windows are owned by one hidden
// window per thread, which also answers owner drawing for items of an
// OwnerDraw menu or with drawing events.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListBoxes.h"

// A shortcut: the virtual key in the low byte, the shift keys above.
using TShortCut = WORD;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD &Key, TShiftState &Shift);
// "Ctrl+O", "Shift+Ctrl+F5", "Alt+Enter"; "" for scNone or an unnamed key.
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse, case ignored; scNone for a text it does not know.
TShortCut TextToShortCut(const AnsiString &Text);
// The caption without its "&" marks ("&&" stays one "&").
AnsiString StripHotkey(const AnsiString &Text);

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
enum TMenuAutoFlag { maAutomatic, maManual, maParent };

using TMenuDrawItemEvent =
    std::function<void(TObject *Sender, TCanvas *ACanvas, const RECT &ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent = std::function<void(TObject *Sender, TCanvas *ACanvas,
                                                      const RECT &ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent =
    std::function<void(TObject *Sender, TCanvas *ACanvas, int &Width, int &Height)>;

class TMenu;

class TMenuItem : public TComponent {
  bool GetChecked() const { return checked_; }
  void SetChecked(bool value);
  int GetCount() const { return static_cast<int>(items_.size()); }
  TMenuItem *GetItem(int index) const;
  TMenuItem *GetParent() const { return parent_; }
  int GetMenuIndex() const;
  UINT GetCommand() const { return command_; }

 public:
  explicit TMenuItem(TComponent *AOwner);
  // Frees the subitems and leaves the parent item.
  ~TMenuItem() override;

  AnsiString Caption;
  TShortCut ShortCut = scNone;
  // Checking a radio item unchecks the radio items of its GroupIndex among
  // its siblings.
  TProperty<TMenuItem, bool, &TMenuItem::GetChecked, &TMenuItem::SetChecked> Checked{this};
  bool RadioItem = false;
  BYTE GroupIndex = 0;
  bool AutoCheck = false;
  bool Enabled = true;
  bool Visible = true;
  bool Default = false;
  TMenuBreak Break = mbNone;
  AnsiString Hint;
  int ImageIndex = -1;
  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  TReadProperty<TMenuItem, int, &TMenuItem::GetCount> Count{this};
  TIndexedReadProperty<TMenuItem, TMenuItem *, &TMenuItem::GetItem> Items{this};
  TReadProperty<TMenuItem, TMenuItem *, &TMenuItem::GetParent> Parent{this};
  TReadProperty<TMenuItem, int, &TMenuItem::GetMenuIndex> MenuIndex{this};
  // The command id of the item in the window layer's menus, unique in the
  // process.
  TReadProperty<TMenuItem, UINT, &TMenuItem::GetCommand> Command{this};

  // Adds at the end or at Index; an item that has a parent leaves it first.
  void Add(TMenuItem *Item);
  void Insert(int Index, TMenuItem *Item);
  // Takes the item out without freeing it.
  void Delete(int Index);
  void Remove(TMenuItem *Item);
  // Frees every subitem.
  void Clear();
  int IndexOf(const TMenuItem *Item) const;
  // The subitem whose caption without "&" equals ACaption (ASCII case
  // ignored), or null.
  TMenuItem *Find(const AnsiString &ACaption) const;
  // A separator line: the caption "-".
  bool IsLine() const { return Caption == "-"; }
  // The menu whose tree holds the item, or null.
  TMenu *GetParentMenu() const;
  // AutoCheck toggles Checked; then OnClick.
  virtual void Click();

 private:
  friend class TMenu;
  std::vector<TMenuItem *> items_;
  TMenuItem *parent_ = nullptr;
  TMenu *menu_ = nullptr;  // set on the root item of a menu
  bool checked_ = false;
  UINT command_;
};

class TMenu : public TComponent {
  TMenuItem *GetItems() const { return items_; }

 public:
  explicit TMenu(TComponent *AOwner);
  ~TMenu() override;

  // The root of the tree; its subitems are the menu's items.
  TReadProperty<TMenu, TMenuItem *, &TMenu::GetItems> Items{this};
  TCustomImageList *Images = nullptr;
  bool OwnerDraw = false;
  TMenuAutoFlag AutoHotkeys = maAutomatic;

  // Runs the Click of the visible, enabled item (under visible, enabled
  // parents) whose ShortCut is the key with the shift state; true when one
  // was found.
  bool IsShortCut(WORD Key, TShiftState Shift);
  // The item with that command id in the tree, or null.
  TMenuItem *FindItem(UINT Command) const;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  TMenuItem *items_;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent *AOwner);
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent *AOwner);
  ~TPopupMenu() override;

  bool AutoPopup = true;
  // The control whose right click showed the menu (set before OnPopup).
  TComponent *PopupComponent = nullptr;
  TPopupAlignment Alignment = paLeft;
  TTrackButton TrackButton = tbRightButton;
  TNotifyEvent OnPopup;

  // Runs OnPopup, shows the menu at the screen point and returns once it
  // has closed, after the chosen item's Click.
  virtual void Popup(int X, int Y);

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  virtual void DoPopup(TObject *Sender);
};

// What a key pressed in a control does to menus: the control's PopupMenu
// (or its parents') and the main menus of its form run the item with that
// shortcut. True when an item ran.
bool MenuKeyShortCut(TWinControl *Control, WORD Key, TShiftState Shift);

// Fills a window-layer popup menu with the visible subitems of Parent (their
// Command as id, the item as item data); submenus are made for items with
// subitems.
void BuildPopupMenu(HMENU Menu, TMenuItem *Parent, TMenu *Owner);
