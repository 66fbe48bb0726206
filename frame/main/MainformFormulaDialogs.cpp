// The formula dialogs in the main window and the K-line charts: the
// indicator manager (指标管理, also from a chart), the text input box (the
// cycling quotes' interval, a chart's any-minute and any-day counts and
// lock texts), the parameter dialog and the reference lines of a chart,
// and the formula editor behind the manager's 新建 and 修改 and a chart's
// 修改公式.
#include <cstdint>
#include <string>

#include "chart/Techfm/ChartDialogs.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Indexeditor/IndexEditorOpen.h"
#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/Indexparam/Indexparam.h"
#include "formula/dialogs/Indexrefline/Indexrefline.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "frame/main/Mainform.h"
#include "net/info/NormalClnt.h"

namespace mainform_formula {

// Right 20 of the login's feature rights (bit 3 of byte 2) lets the user
// change JZBD, JZGZ and JZSP: a convenience gate of the menus only.
constexpr int kIndexRightByte = 2;
constexpr uint8_t kIndexRightBit = 0x08;

bool HasIndexRight() { return (FeatureRights[kIndexRightByte] & kIndexRightBit) != 0; }

// The chart's text question through the input box; true on OK with the text.
bool AskText(TComponent *owner, const ChartTextRequest &request, std::string &text) {
  TInputTextDlg box(owner);
  box.Prepare(request.caption, request.prompt, nullptr,
              request.password ? TInputTextDlg::kPassword : TInputTextDlg::kPlainText, request.maxLength);
  box.Edit1->Text = request.initial.c_str();
  const bool ok = box.ShowModal() == mrOk;
  if (ok) text = box.Text();
  box.ClearText();
  return ok;
}

bool AskParams(TComponent *owner, const CZkIndex &index, int period, ChartParamAnswer &answer) {
  TIndexParamDlg dialog(&index, owner, period);
  if (dialog.ShowModal() != mrOk) return false;
  for (uint32_t k = 0; k < index.paramCount && k < TIndexParamDlg::kPairs; ++k)
    answer.texts[k] = static_cast<std::string>(dialog.Edit[k]->Text);
  answer.allPeriods = dialog.CheckBox1->Checked;
  return true;
}

// The charts' formula dialogs, owned by the main window.
class ChartDialogs : public ChartDialogHost {
 public:
  explicit ChartDialogs(TComponent *owner) : owner_(owner) {}
  bool InputText(const ChartTextRequest &request, std::string &text) override {
    return AskText(owner_, request, text);
  }
  bool IndexParams(const CZkIndex &index, int period, ChartParamAnswer &answer) override {
    return AskParams(owner_, index, period, answer);
  }
  // The chart asks its questions (a system indicator, the password) first.
  bool EditFormula(const CZkIndex &stored, CZkIndex &edited) override {
    return EditIndexFormula(owner_, &stored, edited);
  }
  bool RefLines(CZkIndex &index) override {
    TIndexRefLineDlg dialog(&index, owner_);
    return dialog.ShowModal() == mrOk;
  }
  void ManageIndexes() override {
    TIndexManagerDlg dialog(owner_);
    ModalDialogFlagScope flag;
    dialog.ShowModal();
  }

 private:
  TComponent *owner_;
};

// The host of the one main window; the window installs it at start and takes
// it back when it closes.
ChartDialogHost *ChartDialogsOf(TComponent *owner) {
  static ChartDialogs host(nullptr);
  host = ChartDialogs(owner);
  return &host;
}

}  // namespace mainform_formula

void TMFrame::ConnectFormulaDialogs() {
  namespace mf = mainform_formula;
  IndexManagerHooks &hooks = GetIndexManagerHooks();
  hooks.hasIndexRight = mf::HasIndexRight;
  hooks.editIndex = [](TComponent *owner, const CZkIndex *loaded, CZkIndex &edited) {
    return EditIndexFormula(owner, loaded, edited);
  };
  // 2125 with the name's own copy, freed here once the charts have seen it.
  hooks.notifyWindow = [this]() -> HWND { return HandleAllocated() ? static_cast<HWND>(Handle) : nullptr; };
  // The callers hold the store's lock and the modal flags around it.
  RegisterDialogOpener("TIndexManagerDlg", [this](DialogRequest &) {
    TIndexManagerDlg dialog(this);
    ModalDialogFlagScope flag;
    return dialog.ShowModal();
  });
  RegisterDialogOpener("TInputTextDlg", [this](DialogRequest &request) {
    TInputTextDlg box(this);
    box.Prepare(request.caption.c_str(), request.prompt.c_str(), nullptr, TInputTextDlg::kPlainText,
                static_cast<int>(request.maxLength));
    if (!request.firstButton.empty()) box.Button1->Caption = request.firstButton.c_str();
    if (!request.secondButton.empty()) {
      box.Button2->Caption = request.secondButton.c_str();
      box.Button2->Cancel = false;  // a choice of its own, not Esc
    }
    box.Edit1->Text = request.text.c_str();
    const int result = box.ShowModal();
    if (result == mrOk) request.text = box.Text();
    return result;
  });
  SetChartDialogHost(mainform_formula::ChartDialogsOf(this));
}

void TMFrame::DisconnectFormulaDialogs() {
  IndexManagerHooks &hooks = GetIndexManagerHooks();
  hooks.hasIndexRight = nullptr;
  hooks.editIndex = nullptr;
  hooks.notifyWindow = nullptr;
  SetChartDialogHost(nullptr);
}
