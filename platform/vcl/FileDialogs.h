// Choosing a file to open or to save: GetOpenFileNameA and GetSaveFileNameA
// over our own modal chooser form (the file's path in an edit, the files of
// the folder that match the chosen filter in a list, OK and Cancel), and the
// class library's TOpenDialog and TSaveDialog over them. Tests answer the
// chooser through a sink instead of the form.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Classes.h"

// Flags of the request (only these are honoured).
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// One request to the chooser. lpstrFilter: pairs of NUL-ended texts
// (description, pattern list separated by ';'), ended by an empty text.
// lpstrFile: in, the proposed file; out, the chosen one (nMaxFile bytes
// with the NUL). nFilterIndex: in, the filter shown first; out, the one
// chosen. lpstrInitialDir: the folder listed first (null or empty:
// the current folder).
struct OPENFILENAMEA {
  DWORD lStructSize = sizeof(OPENFILENAMEA);
  HWND hwndOwner = nullptr;
  LPCSTR lpstrFilter = nullptr;
  DWORD nFilterIndex = 1;  // 1-based
  LPSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  LPCSTR lpstrDefExt = nullptr;
};
using LPOPENFILENAMEA = OPENFILENAMEA *;

// FALSE when the user cancels, when the chosen name does not fit in
// nMaxFile, or when a rule of the flags refuses it (OFN_FILEMUSTEXIST: the
// file must exist; OFN_PATHMUSTEXIST: its folder must). With
// OFN_OVERWRITEPROMPT an existing file is only taken after a Yes. Unless
// OFN_NOCHANGEDIR is set the current folder becomes the chosen file's.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA

// What the chooser is asked.
struct TFileChooserRequest {
  bool save = false;
  AnsiString title;
  AnsiString folder;  // the folder listed (Windows form)
  AnsiString file;    // the proposed file
  std::vector<std::pair<AnsiString, AnsiString>> filters;  // description, patterns
  int filterIndex = 0;  // 0-based
  DWORD flags = 0;
};

// Answers the chooser in place of the form: true for OK with the chosen
// file in `chosen`; the filter chosen goes into request.filterIndex.
using TFileChooserSink = std::function<bool(TFileChooserRequest &request, AnsiString &chosen)>;
// Installs a sink (an empty one brings the form back); answers the old one.
TFileChooserSink SetFileChooserSink(TFileChooserSink Sink);

// The filter pairs of a class-library filter text ("desc|pattern|desc|pattern").
std::vector<std::pair<AnsiString, AnsiString>> SplitDialogFilter(const AnsiString &Filter);
// Whether a file name matches one of the ';'-separated patterns ('*' and
// '?', without regard to ASCII case).
bool MatchesFilePatterns(const AnsiString &Name, const AnsiString &Patterns);

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofPathMustExist,
  ofFileMustExist
};
using TOpenOptions = TFlagSet<TOpenOption>;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent *AOwner) : TComponent(AOwner) {}

  AnsiString Title;
  // "description|patterns|description|patterns".
  AnsiString Filter;
  int FilterIndex = 1;  // 1-based; after OK, the filter chosen
  AnsiString InitialDir;
  AnsiString DefaultExt;
  // In, the proposed file; after OK, the chosen one.
  AnsiString FileName;
  TOpenOptions Options;

  // Asks the user; true with FileName set on OK.
  virtual bool Execute();

 protected:
  bool Run(bool save);
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent *AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};
