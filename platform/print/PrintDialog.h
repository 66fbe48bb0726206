// The print dialog: our own modal form asking for the file the pages go to
// and the paper orientation. Tests answer it through a sink instead.
#pragma once

#include <ctime>
#include <functional>

#include "platform/print/Printer.h"
#include "platform/vcl/Classes.h"

// What the dialog asks and answers: the file of page 1 (program path
// form) and the orientation.
struct TPrintChoice {
  AnsiString FileName;
  TPrinterOrientation Orientation = poPortrait;
};

// Answers the dialog in place of the form: gets the proposed choice, may
// change it, answers true for OK.
using TPrintDialogSink = std::function<bool(TPrintChoice &Choice)>;
// Installs a sink (an empty one brings the form back); answers the old one.
TPrintDialogSink SetPrintDialogSink(TPrintDialogSink Sink);

// The folder the default file lies under (the user folder, ending with a
// backslash); set once at start-up.
void SetPrintUserFolder(const AnsiString &Folder);
// "<folder>print\<view>-<yyyymmdd-hhmmss>.png" at the local time `When`;
// characters a file name cannot hold become '_', an empty view is "print".
AnsiString DefaultPrintFileName(const AnsiString &Folder, const AnsiString &View, std::time_t When);

class TPrintDialog : public TComponent {
 public:
  explicit TPrintDialog(TComponent *AOwner);

  // The view's name in the proposed file name.
  AnsiString ViewName;

  // Proposes a new file and the printer's orientation; on OK sets the
  // printer's FileName and Orientation and answers true. Cancel, or an
  // empty file name, answers false and changes nothing.
  bool Execute();
};
