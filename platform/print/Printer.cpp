/*
 * Renders each printed page into a white 32-bit bitmap selected into one memory DC that the canvas
 * draws on. EndDoc encodes every page as PNG and writes it, and CloseDocument frees the DC and the
 * bitmaps. A non-null DC is what marks a document as open. Calls therefore go BeginDoc, then any
 * number of NewPage, then EndDoc or Abort.
 */
#include "platform/print/Printer.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"
#include "platform/kernel/PathMap.h"
#include "platform/print/PageFiles.h"

TPrinter::TPrinter() : canvas_(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter() { CloseDocument(); }

int TPrinter::GetPageWidth() const { return orientation_ == poPortrait ? kA4Width : kA4Height; }

int TPrinter::GetPageHeight() const { return orientation_ == poPortrait ? kA4Height : kA4Width; }

void TPrinter::SetOrientation(TPrinterOrientation v) {
  // Setting the current value again is accepted even while printing.
  if (v == orientation_) return;
  if (GetPrinting()) throw EPrinter("正在打印，不能改变纸张方向。");
  orientation_ = v;
}

void TPrinter::BeginDoc() {
  if (GetPrinting()) throw EPrinter("正在打印。");
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) throw EPrinter("资源不足，无法打印。");
  try {
    StartPage();
  } catch (...) {
    // Without this, a failed first page would leave the DC alive and Printing true.
    CloseDocument();
    throw;
  }
  canvas_->Handle = dc_;
  canvas_->Pen->Color = clBlack;
  canvas_->Brush->Color = clWhite;
}

void TPrinter::NewPage() {
  if (!GetPrinting()) throw EPrinter("没有在打印。");
  // The canvas deselects its objects so the finished page keeps no pen or
  // brush of the next one.
  canvas_->Handle = nullptr;
  StartPage();
  canvas_->Handle = dc_;
}

void TPrinter::StartPage() {
  HBITMAP page = CreateBitmap(GetPageWidth(), GetPageHeight(), 1, 32, nullptr);
  if (page == nullptr) throw EPrinter("资源不足，无法打印。");
  HGDIOBJ previous = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(page));
  // Only the DC's original bitmap is remembered. Selecting a later page hands back the previous
  // page, which stays owned by pages_.
  if (oldBitmap_ == nullptr) oldBitmap_ = previous;
  pages_.push_back(page);
  PatBlt(dc_, 0, 0, GetPageWidth(), GetPageHeight(), WHITENESS);
}

void TPrinter::EndDoc() {
  if (!GetPrinting()) throw EPrinter("没有在打印。");
  canvas_->Handle = nullptr;
  try {
    WritePages();
  } catch (...) {
    CloseDocument();
    throw;
  }
  // EndDoc closes the document in either case; pages written before a failing one stay on disk.
  CloseDocument();
}

void TPrinter::WritePages() {
  if (FileName.empty()) throw EPrinter("没有选择打印文件。");
  for (size_t i = 0; i < pages_.size(); ++i) {
    // Index 0 is page 1, so the names run from 1 to the page count.
    std::string name = PrintPageFileName(FileName, static_cast<int>(i) + 1);
    std::vector<uint8_t> bytes;
    auto pixels = BitmapPixels(pages_[i]);
    if (!pixels || !EncodePng(*pixels, nullptr, &bytes) ||
        !ReplaceFileAtomically(MapPathToHost(name.c_str()), bytes))
      throw EPrinter("无法写入打印文件 " + name + "。");
  }
}

void TPrinter::Abort() { CloseDocument(); }

void TPrinter::CloseDocument() {
  canvas_->Handle = nullptr;
  if (dc_ != nullptr) {
    if (oldBitmap_ != nullptr) SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  for (HBITMAP page : pages_) DeleteObject(reinterpret_cast<HGDIOBJ>(page));
  pages_.clear();
  dc_ = nullptr;
  oldBitmap_ = nullptr;
}

TPrinter *Printer() {
  static TPrinter printer;
  return &printer;
}
