/*
 * Paints one bitmap recipe. PaintBitmap makes a 32-bit pixel buffer and a bitmap from it, selects
 * that bitmap into a memory device context and hands each step to a helper chosen by the step's
 * kind. Each helper that creates a pen, brush or font puts back the object it replaced and deletes
 * its own before returning, so no GDI object stays selected from one step to the next.
 */
#include "tools/skinmaker/SkinPainter.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"

namespace skinmaker {
namespace {

COLORREF Ref(const Rgb &c) { return RGB(c.r, c.g, c.b); }

TRIVERTEX Vertex(int x, int y, const Rgb &c) {
  TRIVERTEX v{};
  v.x = x;
  v.y = y;
  // GDI gradient colours have 16 bits a channel, so each byte goes into the high byte: 255 becomes
  // 0xFF00.
  v.Red = static_cast<COLOR16>(c.r << 8);
  v.Green = static_cast<COLOR16>(c.g << 8);
  v.Blue = static_cast<COLOR16>(c.b << 8);
  return v;
}

void FillBox(HDC dc, const DrawOp &op, bool frame) {
  // Right and bottom are exclusive: x 2 and w 10 cover columns 2 to 11, and a frame is the
  // one-pixel border of that same box.
  const RECT r{op.x, op.y, op.x + op.w, op.y + op.h};
  HBRUSH brush = CreateSolidBrush(Ref(op.color));
  if (frame) {
    FrameRect(dc, &r, brush);
  } else {
    FillRect(dc, &r, brush);
  }
  DeleteObject(HGDI(brush));
}

void Gradient(HDC dc, const DrawOp &op) {
  if (op.w <= 0 || op.h <= 0) return;
  TRIVERTEX v[2] = {Vertex(op.x, op.y, op.color), Vertex(op.x + op.w, op.y + op.h, op.color2)};
  // Vertex 0 is the top-left corner and vertex 1 the opposite one; a zero or negative size returns
  // before drawing anything.
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, op.vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// A rounded rectangle or an ellipse with an optional outline and fill.
void Shape(HDC dc, const DrawOp &op) {
  HPEN pen = op.hasPen ? CreatePen(PS_SOLID, 1, Ref(op.pen)) : nullptr;
  HBRUSH brush = op.hasBrush ? CreateSolidBrush(Ref(op.brush)) : nullptr;
  // A missing outline or fill selects the stock null pen or brush, so that part is not drawn; the
  // earlier objects go back in before the created ones are deleted.
  HGDIOBJ oldPen = SelectObject(dc, pen != nullptr ? HGDI(pen) : GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, brush != nullptr ? HGDI(brush) : GetStockObject(NULL_BRUSH));
  if (op.kind == DrawOp::kRoundRect) {
    RoundRect(dc, op.x, op.y, op.x + op.w, op.y + op.h, op.corner, op.corner);
  } else {
    Ellipse(dc, op.x, op.y, op.x + op.w, op.y + op.h);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (pen != nullptr) DeleteObject(HGDI(pen));
  if (brush != nullptr) DeleteObject(HGDI(brush));
}

// From (x, y) to (w, h), the last point included.
void Line(HDC dc, const DrawOp &op) {
  HPEN pen = CreatePen(PS_SOLID, op.penWidth, Ref(op.color));
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, op.x, op.y, nullptr);
  // LineTo stops short of its end point, so for a one-pixel pen the end is set by hand afterwards;
  // w and h here are the second point, not a size.
  LineTo(dc, op.w, op.h);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
  if (op.penWidth == 1) SetPixelV(dc, op.w, op.h, Ref(op.color));
}

void Text(HDC dc, const DrawOp &op) {
  const std::string face = op.font.empty() ? std::string("宋体") : Utf8ToGbk(op.font);
  const std::string text = Utf8ToGbk(op.text);
  // A negative height asks for the character height rather than the cell height; the face and text
  // go through the code page 936 conversion for the ANSI calls.
  HFONT font = CreateFontA(-op.size, 0, 0, 0, op.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  // Transparent mode leaves the pixels between the strokes as they were.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Ref(op.color));
  TextOutA(dc, op.x, op.y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
}

void Glyph(HDC dc, const DrawOp &op) {
  for (size_t row = 0; row < op.rows.size(); ++row) {
    for (size_t col = 0; col < op.rows[row].size(); ++col) {
      // Only 'X' sets a pixel; the row index is added to y and the column index to x.
      if (op.rows[row][col] == 'X') {
        SetPixelV(dc, op.x + static_cast<int>(col), op.y + static_cast<int>(row), Ref(op.color));
      }
    }
  }
}

}  // namespace

std::shared_ptr<PixelBuffer> PaintBitmap(const BitmapRecipe &recipe, std::string *error) {
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(recipe.width, recipe.height, 32);
  HBITMAP bitmap = pixels ? CreateBitmapFromPixels(pixels, true) : nullptr;
  HDC dc = bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
  // A refused buffer, bitmap or context all end here with one message.
  if (dc == nullptr) {
    if (bitmap != nullptr) DeleteObject(HGDI(bitmap));
    if (error != nullptr) *error = recipe.file + ": the drawing layer refused a bitmap of this size";
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  // Steps run in their listed order, so a later step paints over an earlier one.
  for (const DrawOp &op : recipe.ops) {
    switch (op.kind) {
      case DrawOp::kFill:
        FillBox(dc, op, false);
        break;
      case DrawOp::kFrame:
        FillBox(dc, op, true);
        break;
      case DrawOp::kGradient:
        Gradient(dc, op);
        break;
      case DrawOp::kRoundRect:
      case DrawOp::kEllipse:
        Shape(dc, op);
        break;
      case DrawOp::kLine:
        Line(dc, op);
        break;
      case DrawOp::kText:
        Text(dc, op);
        break;
      case DrawOp::kGlyph:
        Glyph(dc, op);
        break;
    }
  }
  // The original bitmap goes back into the context before the context and bitmap are deleted; the
  // returned buffer outlives both.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(HGDI(bitmap));
  return pixels;
}

}  // namespace skinmaker
