// A view's window printed as a black-and-white picture on one page: the
// ownership notice above it, a black frame round it and the window's
// picture, turned a quarter when page and window differ in orientation and
// scaled into the margins. Each view says which of its colours are paper.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "platform/print/PrintPicture.h"

class TPrinter;

// The colours that print white.
struct PicturePaper {
  enum class ButtonFace { Always, WhenTurned };
  // Numbers of the scheme's colours (COLORn).
  std::vector<int> schemeColours;
  // The system button face: always paper, or only in a turned picture.
  ButtonFace buttonFace = ButtonFace::Always;
  // Which orientation the window's is compared with.
  PrintTurnTest turnTest = PrintTurnTest::Page;
};

struct PicturePrintResult {
  enum Outcome { Printed, NoPicture, Failed };
  // Printed; NoPicture: the page was written without the picture (no
  // bitmap or device context to be had); Failed: the job was dropped.
  Outcome outcome = Printed;
  // The printer's own words when it failed, else empty.
  std::string printerError;
};

// The pixel values (0x00RRGGBB) that print white in a picture turned or not.
std::vector<uint32_t> PaperPixels(const PicturePaper &paper, bool turned);

// Prints the width x height client picture of the window as one document
// on the printer (the print dialog has been answered).
PicturePrintResult PrintWindowPicture(TPrinter &printer, HWND window, int width, int height,
                                      const PicturePaper &paper);
