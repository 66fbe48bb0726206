#include "platform/print/PrintDialog.h"

#include <cstring>
#include <utility>

#include "platform/print/PrintForm.h"

namespace print_dialog {
namespace {

TPrintDialogSink &Sink() {
  static TPrintDialogSink sink;
  return sink;
}

AnsiString &UserFolderForPrints() {
  static AnsiString folder;
  return folder;
}

// The view name as a file name: separators, wildcards and control bytes
// become '_' (GBK double-byte characters kept whole).
AnsiString FileSafeName(const AnsiString &view) {
  AnsiString out;
  for (size_t i = 0; i < view.size();) {
    size_t n = GbkCharLength(view, i);
    unsigned char c = static_cast<unsigned char>(view[i]);
    if (n == 1 && (c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr))
      out += '_';
    else
      out += view.substr(i, n);
    i += n;
  }
  return out.empty() ? AnsiString("print") : out;
}

bool AskUser(TPrintChoice &choice) {
  if (Sink()) return Sink()(choice);
  TPrintForm form(nullptr);
  form.Propose(choice);
  if (form.ShowModal() != mrOk) return false;
  choice = form.Choice();
  return true;
}

}  // namespace
}  // namespace print_dialog

TPrintDialogSink SetPrintDialogSink(TPrintDialogSink Sink) {
  return std::exchange(print_dialog::Sink(), std::move(Sink));
}

void SetPrintUserFolder(const AnsiString &Folder) { print_dialog::UserFolderForPrints() = Folder; }

AnsiString DefaultPrintFileName(const AnsiString &Folder, const AnsiString &View, std::time_t When) {
  std::tm local{};
  localtime_r(&When, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  AnsiString folder = Folder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "print\\" + print_dialog::FileSafeName(View) + "-" + stamp + ".png";
}

TPrintDialog::TPrintDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TPrintDialog::Execute() {
  TPrintChoice choice;
  choice.FileName =
      DefaultPrintFileName(print_dialog::UserFolderForPrints(), ViewName, std::time(nullptr));
  choice.Orientation = Printer()->Orientation;
  if (!print_dialog::AskUser(choice)) return false;
  if (choice.FileName.empty()) return false;
  Printer()->FileName = choice.FileName;
  Printer()->Orientation = choice.Orientation;
  return true;
}
