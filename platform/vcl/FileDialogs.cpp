/*
 * Replaces the system open and save file dialogs with an in-process chooser. GetOpenFileNameA and
 * GetSaveFileNameA both go through Choose, which turns an OPENFILENAMEA into a TFileChooserRequest
 * and asks either an installed sink or a modal TFileChooserForm. Choose then checks the answer
 * against the structure's flags and copies it back into the caller's buffer. TOpenDialog and
 * TSaveDialog fill that structure from their properties, converting a bar-separated filter into
 * the NUL-separated list that FilterPairs reads back. File names are matched case-insensitively
 * against semicolon-separated wildcard patterns.
 */
#include "platform/vcl/FileDialogs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/kernel/FileApi.h"
#include "platform/kernel/Module.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace file_dialogs {
namespace {

// A single process-wide sink. When it holds a function, AskUser calls it instead of showing the
// form.
TFileChooserSink &Sink() {
  static TFileChooserSink sink;
  return sink;
}

// Only ASCII letters are folded to lower case; every other byte compares as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A '*' tries every remaining suffix of s, including the empty one. A '?' matches any single byte,
// and other characters compare ignoring ASCII case. For example, "*.TXT" against "a.txt" fails at
// "a.txt" and then matches at ".txt".
bool Wildcard(const char *p, const char *s) {
  for (; *p != '\0'; ++p) {
    if (*p == '*') {
      for (const char *t = s;; ++t) {
        if (Wildcard(p + 1, t)) return true;
        if (*t == '\0') return false;
      }
    }
    if (*s == '\0') return false;
    if (*p != '?' && Lower(*p) != Lower(*s)) return false;
    ++s;
  }
  return *s == '\0';
}

// The folder part of a Windows-form path, with its separator; empty for a
// bare name.
AnsiString FolderOf(const AnsiString &path) {
  size_t cut = AnsiString::npos;
  // The index advances by GbkCharLength, so a trail byte that equals a slash inside a double-byte
  // character is not taken for a separator. "C:\a\b.txt" yields "C:\a\".
  for (size_t i = 0; i < path.size(); i += GbkCharLength(path, i)) {
    if (path[i] == '\\' || path[i] == '/') cut = i;
  }
  return cut == AnsiString::npos ? AnsiString() : path.substr(0, cut + 1);
}

AnsiString WithSeparator(AnsiString folder) {
  // An empty folder stays empty rather than turning into a root path.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// The files of a folder that match the patterns, sorted.
std::vector<AnsiString> ListFiles(const AnsiString &folder, const AnsiString &patterns) {
  std::vector<AnsiString> names;
  WIN32_FIND_DATAA data;
  // An empty folder lists the current directory through ".\*".
  const AnsiString query = WithSeparator(folder.empty() ? AnsiString(".") : folder) + "*";
  HANDLE find = FindFirstFileA(query.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Directories, including "." and "..", are never listed.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (MatchesFilePatterns(data.cFileName, patterns)) names.emplace_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The chooser form: title, the file's path, the matching files of the
// folder (a click takes one into the path), the filter, OK and Cancel.
class TFileChooserForm : public TForm {
 public:
  explicit TFileChooserForm(const TFileChooserRequest &request) : TForm(nullptr), request_(request) {
    Caption = request.title.empty() ? AnsiString(request.save ? "另存为" : "打开") : request.title;
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    ClientWidth = 420;
    ClientHeight = 300;
    Font->Name = "宋体";
    Font->Height = -12;

    TLabel *fileLabel = PlaceControl<TLabel>(this, this, 12, 14, 80, 14);
    fileLabel->Caption = "文件名:";
    FileEdit = PlaceControl<TEdit>(this, this, 12, 32, 396, 21);
    Files = PlaceControl<TListBox>(this, this, 12, 60, 396, 170);
    Filters = PlaceControl<TComboBox>(this, this, 12, 238, 396, 21);
    Filters->Style = csDropDownList;
    for (const auto &filter : request.filters) Filters->Items->Add(filter.first);
    // The requested index is clamped into range, so 5 with three filters selects the last one.
    // ItemIndex is set only when there are items.
    if (Filters->Items->Count > 0) Filters->ItemIndex = std::clamp(request.filterIndex, 0, Filters->Items->Count - 1);

    OkButton = PlaceControl<TButton>(this, this, 244, 268, 75, 25);
    OkButton->Caption = "确定";
    OkButton->Default = true;
    OkButton->ModalResult = mrOk;
    CancelButton = PlaceControl<TButton>(this, this, 333, 268, 75, 25);
    CancelButton->Caption = "取消";
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;

    FileEdit->Text = request.file;
    Files->OnClick = [this](TObject *) { TakeListedFile(); };
    Filters->OnChange = [this](TObject *) { FillFiles(); };
    FillFiles();
    ActiveControl = FileEdit;
    DoCreate();
  }

  // The typed text, trimmed of surrounding whitespace.
  AnsiString Chosen() const { return Trim(FileEdit->Text); }
  // A missing selection (-1) is reported as filter 0.
  int ChosenFilter() const { return std::max(0, static_cast<int>(Filters->ItemIndex)); }

  TEdit *FileEdit;
  TListBox *Files;
  TComboBox *Filters;
  TButton *OkButton;
  TButton *CancelButton;

 private:
  AnsiString Patterns() const {
    const int i = Filters->ItemIndex;
    // With no valid filter selected, every file is shown.
    if (i < 0 || i >= static_cast<int>(request_.filters.size())) return "*";
    return request_.filters[static_cast<size_t>(i)].second;
  }
  void FillFiles() {
    Files->Items->Clear();
    for (const AnsiString &name : ListFiles(request_.folder, Patterns())) Files->Items->Add(name);
  }
  void TakeListedFile() {
    const int i = Files->ItemIndex;
    if (i < 0) return;
    // The folder comes from the request, not from the path typed in the edit box.
    FileEdit->Text = WithSeparator(request_.folder) + AnsiString(Files->Items->Strings[i]);
  }

  TFileChooserRequest request_;
};

bool AskUser(TFileChooserRequest &request, AnsiString &chosen) {
  // A sink receives the request by reference, so it sets filterIndex itself. The form path writes
  // the index back only after OK.
  if (Sink()) return Sink()(request, chosen);
  TFileChooserForm form(request);
  if (form.ShowModal() != mrOk) return false;
  chosen = form.Chosen();
  request.filterIndex = form.ChosenFilter();
  return true;
}

// Reads description and pattern pairs up to the terminating empty text, so "Text\0*.txt\0\0" gives
// one pair. A description with no pattern text after it ends the list. A null filter gives no
// pairs.
std::vector<std::pair<AnsiString, AnsiString>> FilterPairs(LPCSTR filter) {
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  if (filter == nullptr) return pairs;
  while (*filter != '\0') {
    AnsiString description = filter;
    filter += description.size() + 1;
    AnsiString patterns = filter;
    if (patterns.empty()) break;
    filter += patterns.size() + 1;
    pairs.emplace_back(std::move(description), std::move(patterns));
  }
  return pairs;
}

bool Exists(const AnsiString &path, bool folder) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // True only when the path exists and its directory bit matches folder, so a folder checked as a
  // file counts as missing.
  return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// The rules of the flags on a chosen file; false refuses it.
bool Acceptable(AnsiString &chosen, const OPENFILENAMEA &ofn, bool save) {
  if (chosen.empty()) return false;
  // The default extension is appended only when the name after the folder has no dot, so
  // "C:\d\report" becomes "C:\d\report.txt" while "a.b" is kept. chosen is changed in place, so
  // the caller receives the extended name.
  if (ofn.lpstrDefExt != nullptr && *ofn.lpstrDefExt != '\0') {
    const AnsiString name = chosen.substr(FolderOf(chosen).size());
    if (name.find('.') == AnsiString::npos) chosen += AnsiString(".") + ofn.lpstrDefExt;
  }
  const AnsiString folder = FolderOf(chosen);
  // The folder is checked only when the path has a folder part. A bare name is resolved against
  // the current directory.
  if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !folder.empty() && !Exists(folder, true)) {
    MessageBoxA(ofn.hwndOwner, "路径不存在。  ", "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
  }
  if ((ofn.Flags & OFN_FILEMUSTEXIST) != 0 && !Exists(chosen, false)) {
    MessageBoxA(ofn.hwndOwner, "文件不存在。  ", "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
  }
  // Declining the overwrite question refuses the name and makes Choose return FALSE.
  if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) != 0 && Exists(chosen, false)) {
    const AnsiString text = chosen + " 已存在。\n要替换它吗?  ";
    if (MessageBoxA(ofn.hwndOwner, text.c_str(), "确认", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
      return false;
  }
  return true;
}

BOOL Choose(LPOPENFILENAMEA ofn, bool save) {
  // A caller buffer is required, because the answer is written back into lpstrFile.
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  TFileChooserRequest request;
  request.save = save;
  request.title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
  request.folder = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : "";
  request.file = ofn->lpstrFile;
  if (request.folder.empty()) request.folder = FolderOf(request.file);
  request.filters = FilterPairs(ofn->lpstrFilter);
  request.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  request.flags = ofn->Flags;
  AnsiString chosen;
  if (!AskUser(request, chosen)) return FALSE;
  chosen = Trim(chosen);
  if (!Acceptable(chosen, *ofn, save)) return FALSE;
  // One byte is reserved for the NUL, so nMaxFile 260 accepts names of up to 259 characters. A
  // longer name returns FALSE and leaves the buffer untouched.
  if (chosen.size() + 1 > ofn->nMaxFile) return FALSE;
  std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
  ofn->nFilterIndex = static_cast<DWORD>(request.filterIndex) + 1;
  const AnsiString folder = FolderOf(chosen);
  // Unless OFN_NOCHANGEDIR is set, the current directory follows the chosen file's folder.
  if ((ofn->Flags & OFN_NOCHANGEDIR) == 0 && !folder.empty()) SetCurrentDirectoryA(folder.c_str());
  return TRUE;
}

}  // namespace
}  // namespace file_dialogs

TFileChooserSink SetFileChooserSink(TFileChooserSink Sink) {
  // Installs the new sink and returns the previous one so that the caller can restore it. An empty
  // function removes the sink.
  return std::exchange(file_dialogs::Sink(), std::move(Sink));
}

// Splits on every '|' and pairs consecutive parts, dropping an odd last part. "Text|*.txt|All|*.*"
// gives two pairs, while "Text" or an empty string gives none.
std::vector<std::pair<AnsiString, AnsiString>> SplitDialogFilter(const AnsiString &Filter) {
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = Filter.find('|', start);
    parts.push_back(Filter.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start));
    if (bar == AnsiString::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

// Each ';' piece is trimmed and empty pieces are skipped. The first matching piece returns true,
// so "*.txt; *.log" matches "A.LOG".
bool MatchesFilePatterns(const AnsiString &Name, const AnsiString &Patterns) {
  size_t start = 0;
  for (;;) {
    const size_t semi = Patterns.find(';', start);
    const AnsiString pattern =
        Trim(Patterns.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start));
    if (!pattern.empty() && file_dialogs::Wildcard(pattern.c_str(), Name.c_str())) return true;
    if (semi == AnsiString::npos) return false;
    start = semi + 1;
  }
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return file_dialogs::Choose(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return file_dialogs::Choose(ofn, true); }

bool TOpenDialog::Run(bool save) {
  // The filter in the request's form: pairs of NUL-ended texts, an empty
  // text at the end.
  std::string filter;
  for (const auto &pair : SplitDialogFilter(Filter)) {
    filter += pair.first;
    filter += '\0';
    filter += pair.second;
    filter += '\0';
  }
  filter += '\0';
  // The buffer starts zeroed and the copy is cut one byte short of its size, so the name is always
  // NUL-ended.
  std::vector<char> file(MAX_PATH * 4, '\0');
  std::memcpy(file.data(), FileName.c_str(), std::min(FileName.size(), file.size() - 1));

  OPENFILENAMEA ofn;
  ofn.hwndOwner = nullptr;
  TComponent *owner = Owner;
  // The owner window is passed only when the owner is a TWinControl that already has a handle.
  if (auto *form = dynamic_cast<TWinControl *>(owner); form != nullptr && form->HandleAllocated())
    ofn.hwndOwner = form->Handle;
  ofn.lpstrFilter = filter.c_str();
  // A FilterIndex below 1 selects the first filter.
  ofn.nFilterIndex = FilterIndex > 0 ? static_cast<DWORD>(FilterIndex) : 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  static const std::pair<TOpenOption, DWORD> kFlags[] = {
      {ofReadOnly, OFN_READONLY},           {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},   {ofNoChangeDir, OFN_NOCHANGEDIR},
      {ofPathMustExist, OFN_PATHMUSTEXIST}, {ofFileMustExist, OFN_FILEMUSTEXIST}};
  for (const auto &[option, flag] : kFlags)
    if (Options.Contains(option)) ofn.Flags |= flag;

  const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // On failure FileName and FilterIndex keep their old values.
  if (!ok) return false;
  // The result is read up to the first NUL that Choose wrote.
  FileName = file.data();
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

bool TOpenDialog::Execute() { return Run(false); }
bool TSaveDialog::Execute() { return Run(true); }
