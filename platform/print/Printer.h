// The printer: a document of A4 pages at 150 dots per inch drawn through a
// canvas and written, when the document ends, as one PNG per page to the
// file the print dialog chose (page n >= 2 with "-n" before the extension).
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/AnsiString.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"

enum TPrinterOrientation { poPortrait, poLandscape };

// A printing error; Message is shown to the user.
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPrinter {
  int GetPageWidth() const;
  int GetPageHeight() const;
  TPrinterOrientation GetOrientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation v);
  bool GetPrinting() const { return dc_ != nullptr; }
  int GetPageNumber() const { return static_cast<int>(pages_.size()); }
  TCanvas *GetCanvas() const { return canvas_.get(); }

 public:
  // A4 at 150 dots per inch, portrait.
  static constexpr int kA4Width = 1240;
  static constexpr int kA4Height = 1754;

  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter &) = delete;
  TPrinter &operator=(const TPrinter &) = delete;

  // Starts a document on a white first page; the canvas pen black, the
  // brush white. EPrinter while a document is open or when no page can be
  // made.
  void BeginDoc();
  // Ends the page and starts a white one.
  void NewPage();
  // Writes the pages to FileName and closes the document. EPrinter when a
  // file cannot be written (the document is closed all the same).
  void EndDoc();
  // Drops the document; nothing is written.
  void Abort();

  // The page in dots: 1240 x 1754 portrait, swapped landscape.
  TReadProperty<TPrinter, int, &TPrinter::GetPageWidth> PageWidth{this};
  TReadProperty<TPrinter, int, &TPrinter::GetPageHeight> PageHeight{this};
  // Fixed while a document is open (EPrinter).
  TProperty<TPrinter, TPrinterOrientation, &TPrinter::GetOrientation, &TPrinter::SetOrientation>
      Orientation{this};
  TReadProperty<TPrinter, bool, &TPrinter::GetPrinting> Printing{this};
  // The page being drawn, from 1; 0 outside a document.
  TReadProperty<TPrinter, int, &TPrinter::GetPageNumber> PageNumber{this};
  TReadProperty<TPrinter, TCanvas *, &TPrinter::GetCanvas> Canvas{this};
  // The document's name.
  AnsiString Title;
  // The file of page 1 in the program's path form; set by the print dialog.
  AnsiString FileName;

 private:
  void StartPage();
  void CloseDocument();
  void WritePages();

  TPrinterOrientation orientation_ = poPortrait;
  std::unique_ptr<TCanvas> canvas_;
  HDC dc_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::vector<HBITMAP> pages_;
};

// The process's printer.
TPrinter *Printer();
