// The F10 view's header band: the framed name, title and stepping cells,
// the line under them, and the clicks on them.
#include <cstring>
#include <string>

#include "core/env/ColorFont.h"
#include "info/F10Layout.h"
#include "info/F10form.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/user/Message.h"

namespace {

// Scheme entries (COLORn is entry n - 1).
constexpr int kFrameColour = 58;     // COLOR59
// The scheme entries are zero-based, so this is the 46th colour, as its COLOR46 name says.
constexpr int kLineColour = 45;      // COLOR46
constexpr int kSelectedColour = 59;  // COLOR60
// CreateFontA takes a positive height as the cell height in logical units.
constexpr int kHeaderFontHeight = 14;
// Cells are single lines centred both ways; the narrow-form hint below passes its own flags
// without DT_CENTER so that it sits at the left.
constexpr UINT kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// The entry is used as given, zero-based, so Scheme(58) reads COLOR59.
COLORREF Scheme(int entry) { return static_cast<COLORREF>(ColorTable[entry]); }

// A name field may fill its array with no terminator; strnlen keeps the read within size bytes.
std::string NameField(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// The rectangle is taken by value because DrawTextA takes a writable one, so the caller's
// rectangle is not touched.
void DrawCell(HDC dc, const std::string &text, RECT rect, UINT format = kCellFormat) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

// Selects a font into a device context for the life of the object and puts
// the old one back.
class HeaderFont {
 public:
  // Members start in declaration order, so font_ exists before old_ is set; when the font cannot
  // be made, nothing is selected, old_ stays null and the destructor selects nothing back.
  explicit HeaderFont(HDC dc)
      : dc_(dc),
        font_(CreateFontA(kHeaderFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体")),
        old_(font_ != nullptr ? SelectObject(dc, HGDI(font_)) : nullptr) {}
  ~HeaderFont() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (font_ != nullptr) DeleteObject(HGDI(font_));
  }
  HeaderFont(const HeaderFont &) = delete;
  HeaderFont &operator=(const HeaderFont &) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

}  // namespace

// Frames and the header line are drawn first, then all texts on a transparent background in the
// frame colour. The font object is scoped so that it is deselected and deleted before the colour
// and mode are put back.
void TTextForm::FormPaint(TObject *) {
  HDC dc = Canvas->Handle;
  const int columns = f10layout::TitleColumns(Width);
  PaintFrames(dc, columns);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, Scheme(kFrameColour));
  {
    HeaderFont font(dc);
    PaintTexts(dc, columns);
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// Two rows of title frames, one per column, then per row a name frame and a stepping frame placed
// by the column count. One brush serves every frame, and the line under the band runs across the
// full form width.
void TTextForm::PaintFrames(HDC dc, int columns) {
  HBRUSH frame = CreateSolidBrush(Scheme(kFrameColour));
  for (int k = 0; k < columns; ++k) {
    for (int r = 0; r < 2; ++r) {
      const RECT cell = f10layout::TitleFrame(r, k);
      FrameRect(dc, &cell, frame);
    }
  }
  for (int r = 0; r < 2; ++r) {
    const RECT name = f10layout::NameFrame(r);
    const RECT step = f10layout::StepFrame(r, columns);
    FrameRect(dc, &name, frame);
    FrameRect(dc, &step, frame);
  }
  DeleteObject(HGDI(frame));
  HPEN pen = CreatePen(PS_SOLID, 1, Scheme(kLineColour));
  HGDIOBJ oldPen = SelectObject(dc, HGDI(pen));
  const int y = f10layout::HeaderLineY(Width);
  MoveToEx(dc, 0, y, nullptr);
  LineTo(dc, Width, y);
  SelectObject(dc, oldPen);
  DeleteObject(HGDI(pen));
}

void TTextForm::PaintTexts(HDC dc, int columns) {
  if (const StkNameRecord *name = Attr.Instrument.GetNameRecord()) {
    DrawCell(dc, NameField(name->name, sizeof name->name), RECT{10, 2, 85, 26});
    DrawCell(dc, NameField(name->code, sizeof name->code), RECT{10, 26, 85, 50});
  }
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < columns; ++k) {
      // Titles fill row 0 first: with 8 columns, row 1 column 3 is entry 11. Indexes past the
      // table and empty titles leave their cell blank.
      const int i = r * columns + k;
      if (i >= F10TitleTable::kEntries || Titles.entries[i].title[0] == '\0') continue;
      // The colour is chosen per cell, so it has to be set back to the frame colour after the
      // loop.
      SetTextColor(dc, Scheme(i == Titles.selected ? kSelectedColour : kFrameColour));
      DrawCell(dc, f10layout::TitleCellText(Titles.entries[i].title), f10layout::TitleTextRect(r, k));
    }
  }
  SetTextColor(dc, Scheme(kFrameColour));
  const char *const marks[2] = {"▲", "▼"};
  for (int r = 0; r < 2; ++r) {
    // Row 0 shows the previous instrument with ▲ and row 1 the next with ▼. When there is no
    // neighbour name, the cell shows the mark alone.
    const StkNameRecord *neighbour = NeighbourInstrument(r == 1).GetNameRecord();
    const std::string text = (neighbour != nullptr ? NameField(neighbour->name, sizeof neighbour->name) : "") + marks[r];
    DrawCell(dc, text, f10layout::StepTextRect(r, columns));
  }
  // Narrow forms get a hint line below the code cell, left-aligned and 10 pixels in from each
  // side.
  if (Width < f10layout::kWideForm)
    DrawCell(dc, "请放大窗口查看完整内容。", RECT{10, 50, Width - 10, 74}, DT_SINGLELINE | DT_VCENTER);
}

void TTextForm::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  // A click on the header takes the focus from the text pane, so that the
  // paging keys step through the instruments (FormKeyDown) again.
  SetFocus();
  const int columns = f10layout::TitleColumns(Width);
  const int title = f10layout::TitleHit(X, Y, columns);
  // A hit on any title cell ends the click even when nothing changes: the selected title and empty
  // titles are not reloaded.
  if (title >= 0) {
    if (title != Titles.selected && title < F10TitleTable::kEntries && Titles.entries[title].title[0] != '\0') {
      Titles.selected = title;
      ShowF10Content(this);
      Invalidate();
    }
    return;
  }
  const int step = f10layout::StepHit(X, Y, columns);
  if (step == 0) return;
  // Stepping is posted as a key press to the form's own window. It therefore runs after this
  // handler returns, through the same handling as Page Up or Page Down, and the focus goes back to
  // the text pane first.
  const WPARAM key = step < 0 ? VK_PRIOR : VK_NEXT;
  PostMessageA(Handle, WM_KEYDOWN, key, 0);
  PostMessageA(Handle, WM_KEYUP, key, 0);
  RichEdit1->SetFocus();
}
