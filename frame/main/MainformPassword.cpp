// The login password change: the dialog, then the road the account library
// decides (its entry, directly or through the loopback relay) or, without
// the library, the information client's change request.
#include <string.h>

#include <cstring>
#include <memory>
#include <string>

#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "frame/password/PasswordChange.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "net/ui/ChangeDiag.h"
#include "net/ui/ClientRight.h"
#include "platform/kernel/ModuleApi.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "views/helpers/ViewFlags.h"

namespace {

constexpr const char *kNotLoggedInText = "登录成功后才能修改密码。  ";
constexpr const char *kBadLibraryText = "ZERezuvirOve.dll 不正确，无法修改密码。  ";
// The information client takes the new password from a buffer of this size.
constexpr int kClientPasswordSize = 16;

// Some network client exists (after a login, before the shutdown).
bool NetClientPresent() { return NormalClient != nullptr || RealDataClient != nullptr; }

// Sets both dialog flags for the dialog's life and clears them after.
struct ModalFlags {
  ModalFlags() { KeyRouterPaused = ModalDialogOpen = true; }
  ~ModalFlags() { ModalDialogOpen = KeyRouterPaused = false; }
};

// The user's own name: with the account library the quote login may go
// with the service account, but the password changed is the user's.
std::string OwnLoginName() {
  char name[16] = {};
  GetPrivateProfileStringA("Server", "UserName", "", name, sizeof name, UserServerIniPath().c_str());
  return name;
}

void ShowNotice(HWND owner, const PasswordNotice &notice) {
  MessageBoxA(owner, notice.text.c_str(), notice.caption.c_str(), notice.flags);
}

}  // namespace

void TMFrame::N73Click(TObject *) {
  if (!NetClientPresent()) {
    MessageBoxA(Handle, kNotLoggedInText, "提示", MB_TOPMOST | MB_ICONINFORMATION);
    return;
  }
  // The library is only looked for: the login panel loads it when installed.
  HMODULE library = GetModuleHandleA(kAccountLibrary);
  auto dialog = std::make_unique<TChangeDiag>(this);
  dialog->SetLogin(library != nullptr ? OwnLoginName().c_str() : loginBuffer_, loginBuffer_ + 16);
  dialog->AccountLibraryLoaded = library != nullptr;
  ModalFlags flags;
  const int result = MenuHost().RunPasswordDialog(*dialog);
  if (result != mrOk || NormalClient == nullptr) return;

  if (library == nullptr) {
    char fresh[kClientPasswordSize] = {};
    const AnsiString text = dialog->Edit3->Text();
    std::memcpy(fresh, text.c_str(), strnlen(text.c_str(), sizeof fresh - 1));
    ChangePassword(fresh);
    explicit_bzero(fresh, sizeof fresh);
    return;
  }
  const auto entry = reinterpret_cast<ModifyAccountPasswordProc>(
      reinterpret_cast<void *>(GetProcAddress(library, kModifyAccountPasswordEntry)));
  if (entry == nullptr) {
    MessageBoxA(Handle, kBadLibraryText, "错误", MB_TOPMOST | MB_ICONERROR);
    return;
  }
  const PasswordChangeRequest request(dialog->Edit1->Text().c_str(), dialog->Edit2->Text().c_str(),
                                      dialog->Edit3->Text().c_str());
  ShowNotice(Handle, ChangePasswordThroughLibrary(entry, request, ReadPasswordServerSettings()));
}
