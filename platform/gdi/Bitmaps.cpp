// Bitmaps, DIB sections and the conversions between their pixels and packed
// DIB bits.
#include "platform/gdi/Bitmaps.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/kernel/Handles.h"

namespace {

// Looks the handle up in the GDI table as an OBJ_BITMAP; an unknown handle or one of another
// object type gives null, which every caller below turns into a failure.
std::shared_ptr<BitmapObject> FindBitmap(HBITMAP hbm) {
  return FindGdi<BitmapObject>(HGDI(hbm), OBJ_BITMAP);
}

// A null handle from the table is reported as ERROR_NOT_ENOUGH_MEMORY; the caller's shared object
// is released with it.
HBITMAP Insert(std::shared_ptr<BitmapObject> bm) {
  HGDIOBJ h = GdiTable::Instance().Insert(std::move(bm));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HBITMAP>(h);
}

// The table's stock bitmap is what a zero width or height gets, in place of a new object.
HBITMAP StockBitmap() {
  return reinterpret_cast<HBITMAP>(GdiTable::Instance().Stock(kStockBitmapIndex));
}

// Bytes per row of a device-dependent bitmap: padded to 2 bytes.
size_t DdbStride(int width, int bitsPerPixel) {
  // The product is taken in 64 bits so a large width cannot overflow int. Rows round up to 16
  // bits: width 10 at 1 bpp gives (10 + 15) / 16 * 2 = 2 bytes, and width 3 at 24 bpp gives (72 +
  // 15) / 16 * 2 = 10 bytes.
  return static_cast<size_t>((static_cast<int64_t>(width) * bitsPerPixel + 15) / 16 * 2);
}

// The raw 32-bit word of a 32-bit buffer (the fourth byte kept).
uint32_t Raw32(const PixelBuffer &b, int x, int y) {
  uint32_t p;
  // memcpy reads the word at any byte offset, so the row needs no 4-byte alignment.
  std::memcpy(&p, b.Row(y) + 4 * x, 4);
  return p;
}

void SetRaw32(PixelBuffer &b, int x, int y, uint32_t p) { std::memcpy(b.Row(y) + 4 * x, &p, 4); }

// The rows [first, first + count) of the DIB (counted in DIB scan order: from
// the bottom for a bottom-up DIB) map to picture rows; y of scan s.
int ScanToRow(int scan, int height, bool topDown) { return topDown ? scan : height - 1 - scan; }

}  // namespace

// --- Bitmap objects ---------------------------------------------------------------------

HBITMAP CreateBitmapFromPixels(std::shared_ptr<PixelBuffer> pixels, bool dibSection) {
  // Null pixels fail with ERROR_INVALID_PARAMETER before any object is made.
  if (!pixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bm = std::make_shared<BitmapObject>();
  if (dibSection) {
    bm->dibSection = true;
    BITMAPINFOHEADER &h = bm->dibHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = pixels->width;
    // Following the DIB convention, a negative height in the header marks a top-down buffer.
    h.biHeight = pixels->bottomUp ? pixels->height : -pixels->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(pixels->bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(pixels->ByteSize());
    // Only a 1-bit buffer declares a colour table: its two entries.
    h.biClrUsed = pixels->bitsPerPixel == 1 ? 2 : 0;
  }
  bm->pixels = std::move(pixels);
  return Insert(std::move(bm));
}

std::shared_ptr<PixelBuffer> BitmapPixels(HBITMAP hbm) {
  auto bm = FindBitmap(hbm);
  return bm ? bm->pixels : nullptr;
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void *lpBits) {
  // Only zero sizes give the stock bitmap; negative ones go on to PixelBuffer::Make.
  if (nWidth == 0 || nHeight == 0) return StockBitmap();
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // 24-bit input is stored at 32 bpp, so only 1 and 32 bits are ever kept.
  const int bpp = nBitCount == 1 ? 1 : 32;
  auto px = PixelBuffer::Make(nWidth, nHeight, bpp);
  if (!px) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lpBits) {
    const uint8_t *src = static_cast<const uint8_t *>(lpBits);
    // The stride follows the input depth, not the stored one, because lpBits is read in the
    // caller's layout.
    const size_t stride = DdbStride(nWidth, static_cast<int>(nBitCount));
    for (int y = 0; y < nHeight; ++y) {
      const uint8_t *row = src + stride * static_cast<size_t>(y);
      if (nBitCount == 24) {
        for (int x = 0; x < nWidth; ++x) {
          const uint8_t *q = row + 3 * x;
          // The three bytes are taken in memory order, low byte first, as one 0x00RRGGBB-style
          // word for WritePixel.
          WritePixel(*px, x, y, q[0] | q[1] << 8 | q[2] << 16);
        }
      } else {
        // Only the shorter of the two row lengths is copied, so neither the input row nor the
        // buffer row is read or written past its end.
        std::memcpy(px->Row(y), row, std::min(stride, static_cast<size_t>(px->stride)));
      }
    }
  }
  return CreateBitmapFromPixels(std::move(px), false);
}

HBITMAP CreateBitmapIndirect(const BITMAP *pbm) {
  if (!pbm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  bool mono = false;
  if (hdc) {
    // A bad handle fails here, before the size test, so it fails even for a zero size.
    auto dc = FindDc(hdc);
    if (!dc) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // The result is monochrome only for a memory DC whose target is 1 bit deep; a null hdc always
    // gives colour.
    mono = dc->memory && dc->target && dc->target->bitsPerPixel == 1;
  }
  if (cx == 0 || cy == 0) return StockBitmap();
  auto px = PixelBuffer::Make(cx, cy, mono ? 1 : 32);
  if (!px) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmapFromPixels(std::move(px), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO *pbmi, UINT usage, void **ppvBits, HANDLE hSection,
                         DWORD) {
  // Cleared first, so every failure below leaves *ppvBits null.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || hSection || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The maximum infoSize and null bits mean only the header and table are checked; no pixel bytes
  // are read.
  DibView view;
  const BITMAPINFOHEADER &h = pbmi->bmiHeader;
  // The depth is checked first: only a 1-bit header is followed by a table.
  if ((h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) ||
      !MakeDibView(pbmi, std::numeric_limits<size_t>::max(), nullptr, 0, &view) ||
      view.masks[0] != 0xFF0000 || view.masks[1] != 0xFF00 || view.masks[2] != 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The buffer keeps the DIB's row order, so the bytes handed out match the header's layout.
  auto px = PixelBuffer::Make(view.width, view.height, view.bitsPerPixel, !view.topDown);
  if (!px) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (view.bitsPerPixel == 1) {
    for (int i = 0; i < 2; ++i) {
      // Table entries the header does not supply become black, and the reserved byte is always
      // zeroed.
      px->colors[i] = i < view.colorCount ? view.colors[i] : RGBQUAD{0, 0, 0, 0};
      px->colors[i].rgbReserved = 0;
    }
  }
  auto bm = std::make_shared<BitmapObject>();
  bm->dibSection = true;
  bm->dibHeader = h;
  // biSize is reset because only a plain BITMAPINFOHEADER is kept, and biSizeImage is taken from
  // the buffer actually made.
  bm->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  bm->dibHeader.biSizeImage = static_cast<DWORD>(px->ByteSize());
  // The pointer is taken before pixels is moved into the object; the object then owns the bytes it
  // points to.
  void *bits = px->bits;
  bm->pixels = std::move(px);
  HBITMAP hbm = Insert(std::move(bm));
  // *ppvBits is set only once the handle exists, so a full table still leaves it null.
  if (hbm && ppvBits) *ppvBits = bits;
  return hbm;
}

// --- Bits in and out ----------------------------------------------------------------------

int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage) {
  auto bm = FindBitmap(hbm);
  if (!bm || !lpbmi || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const PixelBuffer &px = *bm->pixels;
  BITMAPINFOHEADER &h = lpbmi->bmiHeader;
  // A too-small header fails without setting the last error.
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (!lpvBits) {
    // The bitmap's own format, or (with a depth given) the image size.
    if (h.biBitCount == 0) {
      h.biWidth = px.width;
      h.biHeight = px.height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(px.bitsPerPixel);
      h.biCompression = BI_RGB;
      h.biClrUsed = 0;
    }
    h.biSizeImage = static_cast<DWORD>(PixelBuffer::StrideFor(px.width, h.biBitCount ? h.biBitCount : 32)) *
                    static_cast<DWORD>(px.height);
    // In query mode the return is the bitmap's height, and no pixels are touched.
    return px.height;
  }
  const int bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool topDown = h.biHeight < 0;
  // The output is clamped to the smaller of the bitmap and the header in both directions.
  const int rows = std::min<int>(px.height, topDown ? -h.biHeight : h.biHeight);
  const int width = std::min<int>(px.width, h.biWidth);
  // The stride uses the header's width, so the caller's row layout holds; columns beyond the
  // bitmap stay zero from the memset below.
  const size_t stride = static_cast<size_t>(PixelBuffer::StrideFor(h.biWidth, bpp));
  if (start >= static_cast<UINT>(rows)) return 0;
  // For 100 rows with start 90 and cLines 20, count is 10.
  const int count = std::min<int>(static_cast<int>(cLines), rows - static_cast<int>(start));
  uint8_t *out = static_cast<uint8_t *>(lpvBits);
  // The colour table starts right after biSize bytes of header.
  RGBQUAD *table = reinterpret_cast<RGBQUAD *>(reinterpret_cast<uint8_t *>(lpbmi) + h.biSize);
  if (bpp == 1) {
    // A colour bitmap read as 1 bit gets a black and white table.
    table[0] = px.bitsPerPixel == 1 ? px.colors[0] : RGBQUAD{0, 0, 0, 0};
    table[1] = px.bitsPerPixel == 1 ? px.colors[1] : RGBQUAD{255, 255, 255, 0};
  }
  PixelBuffer mono;  // for MonoIndex on a black and white table
  for (int i = 0; i < count; ++i) {
    const int scan = static_cast<int>(start) + i;
    // The row is counted against the clamped rows, not the bitmap's height, while output row i
    // always lands at i * stride.
    const int y = ScanToRow(scan, rows, topDown);
    uint8_t *row = out + stride * static_cast<size_t>(i);
    std::memset(row, 0, stride);
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 32:
          if (px.bitsPerPixel == 32) {
            const uint32_t p = Raw32(px, x, y);
            // Between two 32-bit layouts the raw word goes across, fourth byte included.
            std::memcpy(row + 4 * x, &p, 4);
          } else {
            const uint32_t p = ReadPixel(px, x, y);
            std::memcpy(row + 4 * x, &p, 4);
          }
          break;
        case 24: {
          const uint32_t p = ReadPixel(px, x, y);
          row[3 * x] = static_cast<uint8_t>(p);
          row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
          row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
          break;
        }
        default: {
          // Bits run most significant first: x = 10 is bit 5 of byte 1.
          const int bit = px.bitsPerPixel == 1 ? (px.Row(y)[x >> 3] >> (7 - (x & 7))) & 1
                                               : MonoIndex(mono, ReadPixel(px, x, y));
          if (bit) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
          break;
        }
      }
    }
  }
  return count;
}

int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void *lpBits,
              const BITMAPINFO *lpbmi, UINT ColorUse) {
  auto bm = FindBitmap(hbm);
  DibView view;
  // Stock bitmaps cannot be written.
  if (!bm || bm->stock || !lpBits || ColorUse != DIB_RGB_COLORS ||
      !MakeDibView(lpbmi, std::numeric_limits<size_t>::max(), lpBits, 0, &view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // lpBits holds the scans [start, start + cLines) only.
  PixelBuffer &px = *bm->pixels;
  const int rows = std::min(view.height, px.height);
  const int width = std::min(view.width, px.width);
  if (start >= static_cast<UINT>(view.height)) return 0;
  const int count = std::min<int>(static_cast<int>(cLines), view.height - static_cast<int>(start));
  // The band sees only the cLines rows the caller supplied.
  DibView band = view;
  band.height = count;
  int done = 0;
  for (int i = 0; i < count; ++i) {
    const int scan = static_cast<int>(start) + i;
    const int y = ScanToRow(scan, view.height, view.topDown);
    // Rows past the bitmap are skipped and not counted in done.
    if (y >= rows) continue;
    // For a bottom-up DIB of height 100 with start 10 and count 5, scan 10 is picture row 89 and
    // band row 4, the band's last row from its top.
    const int by = ScanToRow(i, count, view.topDown);
    for (int x = 0; x < width; ++x) {
      if (px.bitsPerPixel == 32 && view.bitsPerPixel == 32)
        SetRaw32(px, x, y, band.Pixel(x, by, true));
      else
        WritePixel(px, x, y, band.Pixel(x, by));
    }
    ++done;
  }
  // The return counts rows actually written, which can be fewer than count.
  return done;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void *lpvBits, const BITMAPINFO *lpbmi,
                      UINT ColorUse) {
  auto dc = FindDc(hdc);
  DibView view;
  if (!dc || !lpvBits || ColorUse != DIB_RGB_COLORS ||
      !MakeDibView(lpbmi, std::numeric_limits<size_t>::max(), lpvBits, 0, &view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A DC with nothing to draw on reports cLines as if all rows were drawn.
  if (!dc->target || (dc->memory && dc->bitmap && dc->bitmap->stock)) return static_cast<int>(cLines);
  if (StartScan >= static_cast<UINT>(view.height)) return 0;
  const int count =
      std::min<int>(static_cast<int>(cLines), view.height - static_cast<int>(StartScan));
  DibView band = view;
  band.height = count;
  // Source rectangle in picture rows from the top; a bottom-up DIB counts
  // ySrc from its bottom edge.
  const int top = view.topDown ? ySrc : view.height - ySrc - static_cast<int>(h);
  const int ox = dc->OffsetX(), oy = dc->OffsetY();
  const int ww = static_cast<int>(std::min<DWORD>(w, 32767)), hh = static_cast<int>(std::min<DWORD>(h, 32767));
  for (int j = 0; j < hh; ++j) {
    const int sy = top + j;
    if (sy < 0 || sy >= view.height) continue;
    const int scan = view.topDown ? sy : view.height - 1 - sy;
    // Source rows outside the supplied band are skipped.
    if (scan < static_cast<int>(StartScan) || scan >= static_cast<int>(StartScan) + count) continue;
    const int by = ScanToRow(scan - static_cast<int>(StartScan), count, view.topDown);
    const int ty = yDest + j + oy;
    for (int i = 0; i < ww; ++i) {
      const int sx = xSrc + i;
      if (sx < 0 || sx >= view.width) continue;
      RasterPixel(*dc, xDest + i + ox, ty, band.Pixel(sx, by), R2_COPYPEN);
    }
  }
  // The return is the band's row count, whatever clipping removed.
  return count;
}

LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  auto bm = FindBitmap(hbit);
  if (!bm || cb < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const PixelBuffer &px = *bm->pixels;
  const int bpp = px.bitsPerPixel == 1 ? 1 : 32;
  const size_t stride = DdbStride(px.width, bpp);
  const size_t total = stride * static_cast<size_t>(px.height);
  // A null buffer asks for the full size: width 10 at 32 bits and height 5 gives 40 * 5 = 200
  // bytes.
  if (!lpvBits) return static_cast<LONG>(total);
  const size_t limit = std::min(total, static_cast<size_t>(cb));
  uint8_t *out = static_cast<uint8_t *>(lpvBits);
  size_t done = 0;
  // Each row is built whole first so that a cb ending mid-row copies only that row's first bytes.
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < px.height && done < limit; ++y) {
    if (bpp == 1) {
      std::memcpy(row.data(), px.Row(y), stride);
    } else {
      for (int x = 0; x < px.width; ++x) {
        const uint32_t p = px.bitsPerPixel == 32 ? Raw32(px, x, y) : ReadPixel(px, x, y);
        std::memcpy(row.data() + 4 * x, &p, 4);
      }
    }
    const size_t n = std::min(stride, limit - done);
    std::memcpy(out + done, row.data(), n);
    done += n;
  }
  return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void *pvBits) {
  auto bm = FindBitmap(hbm);
  if (!bm || bm->stock || !pvBits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  PixelBuffer &px = *bm->pixels;
  const int bpp = px.bitsPerPixel == 1 ? 1 : 32;
  const size_t stride = DdbStride(px.width, bpp);
  const uint8_t *in = static_cast<const uint8_t *>(pvBits);
  size_t done = 0;
  // Only whole rows are taken: with a stride of 40 and cb 100 two rows are set and 80 is returned.
  for (int y = 0; y < px.height && done + stride <= cb; ++y, done += stride) {
    const uint8_t *row = in + done;
    if (bpp == 1) {
      std::memcpy(px.Row(y), row, stride);
    } else {
      for (int x = 0; x < px.width; ++x) {
        uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        // 32-bit buffers keep the fourth byte; other colour depths go through WritePixel.
        if (px.bitsPerPixel == 32)
          SetRaw32(px, x, y, p);
        else
          WritePixel(px, x, y, p);
      }
    }
  }
  return static_cast<LONG>(done);
}
