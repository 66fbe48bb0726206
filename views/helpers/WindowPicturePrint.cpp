/*
 * Prints a window's picture on one page. PrintWindowPicture opens the printer document, computes
 * the layout from the page and window sizes, and writes the ownership notice and a black frame. It
 * then hands over to PrintPicture, which captures the window, converts it to black and white with
 * PaperPixels' colours as white, and stretches it into the frame. Any exception becomes a Failed
 * result and aborts the job only once BeginDoc has returned. A capture that yields nothing still
 * ends the document normally and reports NoPicture.
 */
#include "views/helpers/WindowPicturePrint.h"

#include <memory>

#include "core/env/ColorFont.h"
#include "platform/print/Printer.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "views/helpers/PrintNotice.h"

namespace {

// The notice lies 56 dots above the picture.
constexpr int kNoticeAbove = 56;

// Returns false when the capture or the black-and-white conversion gives no buffer. The paper
// colours depend on layout.turned, because the button face may count as paper only in a turned
// picture.
bool PrintPicture(HDC page, HWND window, const PicturePaper &paper, const PrintPictureLayout &layout) {
  const std::shared_ptr<PixelBuffer> captured = CaptureWindow(window);
  if (!captured) return false;
  const std::shared_ptr<PixelBuffer> image =
      MakeBlackWhitePicture(*captured, layout.turned, PaperPixels(paper, layout.turned));
  return image && StretchPictureOntoPage(page, image, layout);
}

}  // namespace

// Scheme colour numbers count from 1 into ColorTable, so number 3 adds ColorTable[2], and numbers
// outside 1..kColorCount are skipped silently. A number listed twice adds its pixel twice.
std::vector<uint32_t> PaperPixels(const PicturePaper &paper, bool turned) {
  std::vector<uint32_t> white;
  for (int n : paper.schemeColours) {
    if (n >= 1 && n <= kColorCount) white.push_back(ColorToPixel(static_cast<COLORREF>(ColorTable[n - 1])));
  }
  if (paper.buttonFace == PicturePaper::ButtonFace::Always || turned) {
    white.push_back(ColorToPixel(GetSysColor(COLOR_BTNFACE)));
  }
  return white;
}

PicturePrintResult PrintWindowPicture(TPrinter &printer, HWND window, int width, int height,
                                      const PicturePaper &paper) {
  PicturePrintResult result;
  bool begun = false;
  try {
    printer.BeginDoc();
    // Set only after BeginDoc returns, so a throw from BeginDoc itself never leads to Abort.
    begun = true;
    HDC page = printer.Canvas->Handle;
    printer.Canvas->Pen->Color = clBlack;
    const PrintPictureLayout layout =
        ComputePrintPictureLayout(printer.PageWidth, printer.PageHeight, width, height, paper.turnTest);
    PrintOwnershipNotice(page, layout.marginX, layout.marginY - kNoticeAbove);
    // The frame lies one dot outside the picture on the left and top and two on the right and
    // bottom.
    printer.Canvas->Rectangle(layout.marginX - 1, layout.marginY - 1, layout.marginX + layout.width + 2,
                              layout.marginY + layout.height + 2);
    const bool pictured = PrintPicture(page, window, paper, layout);
    // Cleared before EndDoc, so a throw from EndDoc does not Abort a document that is already
    // being ended.
    begun = false;
    printer.EndDoc();
    if (!pictured) result.outcome = PicturePrintResult::NoPicture;
  } catch (const EPrinter &error) {
    if (begun) printer.Abort();
    result.outcome = PicturePrintResult::Failed;
    result.printerError = error.Message.c_str();
  } catch (...) {
    if (begun) printer.Abort();
    result.outcome = PicturePrintResult::Failed;
  }
  return result;
}
