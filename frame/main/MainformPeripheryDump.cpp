// The snapshot's lines of the bars around the pages, so that a test driving
// the real program finds what to click: the menu bar's items, the tool
// buttons, the page buttons, the status bar's panels and the quote strip,
// each with its place on the screen.
#include <cstdio>
#include <string>

#include "chart/Linetool/Linetool.h"
#include "core/wnd/EMenuBar.h"
#include "core/wnd/EToolTip.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "platform/user/Window.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBars.h"
#include "views/page/Mvmain.h"

namespace mainform_periphery_dump {

std::string RectText(const RECT &r) {
  char text[96];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

void AppendControl(std::string &out, const TControl *control, const std::string &text) {
  if (control == nullptr) return;
  const POINT origin = control->ClientToScreen(POINT{0, 0});
  const RECT screen{origin.x, origin.y, origin.x + control->Width, origin.y + control->Height};
  AppendStateLine(out, {"framectl", control->Name, control->Showing() ? "1" : "0", RectText(screen), text});
}

void AppendButtons(std::string &out, TToolBar *bar, bool byHint) {
  if (bar == nullptr) return;
  for (int i = 0; i < bar->ButtonCount; ++i)
    if (TToolButton *button = bar->Buttons[i]) AppendControl(out, button, byHint ? button->Hint : button->Caption());
}

// The items themselves, or for a menu of items its items.
void AppendMenuItems(std::string &out, const TMFrame *, std::initializer_list<TMenuItem *> items) {
  for (TMenuItem *item : items) {
    if (item == nullptr) continue;
    const auto line = [&out](const TMenuItem *menu, const TMenuItem *entry) {
      AppendStateLine(out, {"menuitem", menu->Name, entry->Caption, entry->Enabled ? "1" : "0",
                            entry->Checked ? "1" : "0"});
    };
    if (item->Count == 0) {
      line(item, item);
      continue;
    }
    for (int i = 0; i < item->Count; ++i) line(item, item->Items[i]);
  }
}

}  // namespace mainform_periphery_dump

// "page <file> <connection title>" (the page on screen and the title the
// connection indicator spells), "menubar <item> <caption> <l,t,r,b>" per
// item shown on the menu bar, then
// "framectl <name> <showing 0|1> <l,t,r,b> <text>" for the tool buttons
// (their hints), the page buttons (their captions), the status bar's panels,
// the quote strip and, once the drawing-tool palette exists, the palette and
// its buttons (B1 .. B29, their hints); "apphint <text> <shown 0|1>
// <l,t,r,b>" for the tooltip of the application's hints once it exists;
// "menuitem <menu> <caption> <enabled 0|1> <checked 0|1>" for 闪电图优先,
// 修改密码 and the items of 时区设定 and 显示风格.
void TMFrame::AppendPeripheryState(std::string &out) const {
  using namespace mainform_periphery_dump;
  AppendStateLine(out, {"page", CurrentPage != nullptr ? std::string(CurrentPage->PageName) : std::string(),
                        ConnectionTitle});
  if (MenuBar != nullptr && MenuBar->GetHandle() != nullptr && MainMenu1 != nullptr) {
    for (int k = 0; k < MenuBar->GetItemCount(); ++k) {
      RECT r = MenuBar->GetItemRect(k);
      const int item = MenuBar->MenuIndexAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      TMenuItem *top = MainMenu1->Items;
      if (top == nullptr || item < 0 || item >= top->Count) continue;
      POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      for (POINT &p : corners) ::ClientToScreen(MenuBar->GetHandle(), &p);
      r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      AppendStateLine(out, {"menubar", std::to_string(item), top->Items[item]->Caption,
                            RectText(r)});
    }
  }
  AppendButtons(out, ToolBar1, true);
  AppendButtons(out, PageBar, false);
  for (const TControl *panel : {static_cast<const TControl *>(StatusBar), static_cast<const TControl *>(Panel1),
                                static_cast<const TControl *>(Panel2), static_cast<const TControl *>(Panel5),
                                static_cast<const TControl *>(Panel6), static_cast<const TControl *>(DrawGrid1)})
    AppendControl(out, panel, std::string());
  if (ChartToolTip != nullptr && ChartToolTip->GetHandle() != nullptr) {
    RECT r{};
    GetWindowRect(ChartToolTip->GetHandle(), &r);
    const char *text = ChartToolTip->GetText();
    AppendStateLine(out, {"apphint", text != nullptr ? text : "", IsWindowVisible(ChartToolTip->GetHandle()) ? "1" : "0",
                          RectText(r)});
  }
  AppendMenuItems(out, this, {T1, N73});
  AppendMenuItems(out, this, {N49, N33});
  if (const auto *palette = dynamic_cast<const TLineToolBox *>(LineToolBox)) {
    AppendControl(out, palette, std::string());
    for (int type = 1; type <= kLineToolButtons; ++type)
      AppendControl(out, palette->Buttons[type], palette->Buttons[type]->Hint);
  }
}
