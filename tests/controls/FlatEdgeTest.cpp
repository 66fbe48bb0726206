// The list-like and edit-like controls trade the sunken edge for the static
// one-pixel edge and paint the flat frame over it: one table over the kinds.
#include <gtest/gtest.h>

#include <functional>

#include "controls/ControlFrame.h"
#include "controls/XPCheckListBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPDateTimePicker.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPRichEdit.h"
#include "controls/XPStringGrid.h"
#include "controls/XPTreeView.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

// width and height must match the bounds the make function uses, because the frame check walks
// exactly that rectangle.
struct Kind {
  const char *name;
  int width, height;
  // Makes the control on the form, with something in it.
  std::function<TWinControl *(TForm *)> make;
  // The ring inside the frame is the field's colour (else: not the frame's).
  bool fieldInside;
};

template <class T>
T *Place(TForm *form, int w, int h) {
  // Owned by the form, so the form frees any control the test does not delete.
  auto *c = new T(form);
  // The parent is set before the bounds so SetBounds positions a control that already sits on the
  // form.
  c->Parent = form;
  c->SetBounds(10, 10, w, h);
  return c;
}

const Kind kKinds[] = {
    {"check list box", 120, 80,
     [](TForm *f) {
       auto *c = Place<TXPCheckListBox>(f, 120, 80);
       c->Items->Add("one");
       c->Items->Add("two");
       return c;
     },
     false},
    {"combo box", 120, 22,
     [](TForm *f) {
       auto *c = Place<TXPComboBox>(f, 120, 22);
       c->Items->Add("first");
       return c;
     },
     true},
    {"date field", 100, 22, [](TForm *f) { return Place<TXPDateTimePicker>(f, 100, 22); }, false},
    {"list box", 120, 100,
     [](TForm *f) {
       auto *c = Place<TXPListBox>(f, 120, 100);
       c->Items->Add("item");
       return c;
     },
     false},
    {"list view", 300, 200,
     [](TForm *f) {
       auto *c = new TXPListView(f);
       c->ViewStyle = vsReport;  // before the window is made
       c->Parent = f;
       c->SetBounds(10, 10, 300, 200);
       c->Columns->Add()->Caption = "WWWW";
       c->Items->Add()->Caption = "row";
       return c;
     },
     false},
    {"memo", 150, 80,
     [](TForm *f) {
       auto *c = Place<TXPMemo>(f, 150, 80);
       c->Lines->Add("first");
       return c;
     },
     true},
    {"rich edit with a border", 150, 80,
     [](TForm *f) {
       auto *c = new TXPRichEdit(f);
       // Set before parenting, so the rich edit has a border by the time it is placed on the form.
       c->BorderStyle = bsSingle;
       c->Parent = f;
       c->SetBounds(10, 10, 150, 80);
       return c;
     },
     true},
    {"string grid", 300, 200, [](TForm *f) { return Place<TXPStringGrid>(f, 300, 200); }, false},
    {"tree view", 150, 120,
     [](TForm *f) {
       auto *c = Place<TXPTreeView>(f, 150, 120);
       // A child under the root gives the tree two levels to draw.
       c->Items->AddChild(c->Items->Add(nullptr, "root"), "child");
       return c;
     },
     false},
};

using FlatEdgeTest = ControlsTest;

TEST_F(FlatEdgeTest, StaticEdgeUnderAOnePixelFlatFrame) {
  for (const Kind &k : kKinds) {
    SCOPED_TRACE(k.name);
    TWinControl *c = k.make(form);
    // The pump lets the window be created and laid out before its styles are read.
    Pump();
    const HWND h = c->Handle;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
    const auto ex = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
    EXPECT_EQ(style & WS_BORDER, 0u);
    EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0u);
    EXPECT_NE(ex & WS_EX_STATICEDGE, 0u);

    PaintNow(h);
    const int w = k.width, ht = k.height;
    int off = 0;
    // Walks the top and bottom rows, then the left and right columns; corners are counted twice,
    // but any pixel not in the frame colour makes the total non-zero.
    for (int x = 0; x < w; ++x) off += (PixelAt(h, x, 0) != FlatFrameColor) + (PixelAt(h, x, ht - 1) != FlatFrameColor);
    for (int y = 0; y < ht; ++y) off += (PixelAt(h, 0, y) != FlatFrameColor) + (PixelAt(h, w - 1, y) != FlatFrameColor);
    EXPECT_EQ(off, 0) << "pixels of the outer ring not in the frame colour";
    // One pixel wide: the ring inside it is not the frame's.
    const COLORREF inside = PixelAt(h, 1, ht / 2);
    // Kinds with a field inside must show the control's own colour there; the others only need to
    // differ from the frame colour.
    if (k.fieldInside)
      EXPECT_EQ(inside, ColorToRGB(c->Color));
    else
      EXPECT_NE(inside, FlatFrameColor);
    // Deleting each control and pumping before the next kind keeps the following control, placed
    // at the same spot, alone on the form.
    delete c;
    Pump();
  }
}

}  // namespace
