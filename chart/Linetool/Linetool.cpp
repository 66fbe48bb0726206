/*
 * A tool-window palette of drawing tools: one flat speed button for each type from 1 to
 * kLineToolButtons, three to a row, and an automatic-snap check box stored in the configuration.
 * Clicks set the host's current tool, or act on the active K-line chart: a confirmed delete of all
 * figures, or the cycle-table toggle. While a palette lives it registers itself as the snap
 * source, so drawings read its check box through PaletteSnap; destroying it unregisters it.
 * Closing only hides it, releases the down tool and unchecks each chart's line button. The window
 * refuses activation, so focus stays with the main window.
 */
#include "chart/Linetool/Linetool.h"

#include <cstring>
#include <memory>
#include <string>

#include "chart/Drawline/Drawline.h"
#include "chart/Techfm/Techfm.h"
#include "core/config/Configure.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Graphics.h"

namespace linetool {

constexpr uint8_t kDefUiIni = 6;
constexpr int kToolGroup = 1;
constexpr int kCycleTableGroup = 2;
constexpr int kColumns = 3;
constexpr int kButtonSide = 25;
constexpr int kMargin = 2;
constexpr int kCheckBoxHeight = 17;
constexpr int kPaletteWidth = 83;
// The answer to WM_MOUSEACTIVATE that keeps the window from being activated.
constexpr LRESULT kMouseNoActivate = 3;

// Names of the palette's commands, which name no drawing type, and of the
// tools the drawing types' table leaves unnamed.
const char *CommandName(int type) {
  switch (type) {
    case kLineToolDelete: return "删除画线";
    case kLineToolDeleteAll: return "全部删除";
    case kLineToolCycleTable: return "螺历";
    case kLineComplexPercent: return "复杂百分比";
    default: return "";
  }
}

// The palette whose 自动吸附 the drawings follow; null while none lives.
TLineToolBox *snapPalette = nullptr;

// With no palette alive, snapping counts as on.
bool PaletteSnap() { return snapPalette == nullptr || snapPalette->SnapOn(); }

// The button's picture from the program folder's linetool\B<type>.bmp, when
// it is there.
void LoadGlyph(TSpeedButton *button, int type) {
  // The path has no folder, so it is resolved against the current directory.
  const std::string path = "linetool\\B" + std::to_string(type) + ".bmp";
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  TBitmap glyph;
  // An unreadable bitmap raises EInvalidGraphic; it is caught, so the button is simply left
  // without a picture.
  try {
    glyph.LoadFromFile(path.c_str());
  } catch (const EInvalidGraphic &) {
    return;
  }
  button->Glyph = &glyph;
}

}  // namespace linetool

TLineToolBox::TLineToolBox(TComponent *AOwner, LineToolBoxHost *host) : TForm(AOwner), host_(host) {
  namespace lt = linetool;
  Caption = "画线";
  BorderStyle = bsToolWindow;
  ShowHint = true;
  BuildButtons();
  // Rows are rounded up: for instance, 7 buttons would make 3 rows.
  const int rows = (kLineToolButtons + lt::kColumns - 1) / lt::kColumns;
  const int checkTop = lt::kMargin + rows * lt::kButtonSide + lt::kMargin;
  XPCheckBox1 = new TXPCheckBox(this);
  XPCheckBox1->Parent = this;
  XPCheckBox1->SetBounds(lt::kMargin, checkTop, lt::kColumns * lt::kButtonSide, lt::kCheckBoxHeight);
  XPCheckBox1->Caption = "自动吸附";
  // When the setting is absent, the default of 1 turns snapping on.
  XPCheckBox1->Checked = ConfigureMgr::Instance()->GetInt(lt::kDefUiIni, "UI", "LineSnap", 1) != 0;
  XPCheckBox1->OnClick = [this](TObject *s) { XPCheckBox1Click(s); };
  Width = lt::kPaletteWidth;
  ClientHeight = checkTop + lt::kCheckBoxHeight + lt::kMargin;
  OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
  // Registered only after the check box exists, so PaletteSnap never reads a control that has not
  // been built.
  lt::snapPalette = this;
  SetLineSnapSource(&lt::PaletteSnap);
  DoCreate();
}

TLineToolBox::~TLineToolBox() {
  DoDestroy();
  // Only the registered palette clears the hook, so destroying an older palette does not
  // unregister a newer one.
  if (linetool::snapPalette == this) {
    linetool::snapPalette = nullptr;
    SetLineSnapSource(nullptr);
  }
}

// Three buttons to a row in type order; the tools share one group in which
// all may be up, 螺历 has a group of its own and 全部删除 none.
void TLineToolBox::BuildButtons() {
  namespace lt = linetool;
  for (int type = 1; type <= kLineToolButtons; ++type) {
    auto *button = new TSpeedButton(this);
    button->Parent = this;
    const int slot = type - 1;
    button->SetBounds(lt::kMargin + (slot % lt::kColumns) * lt::kButtonSide,
                      lt::kMargin + (slot / lt::kColumns) * lt::kButtonSide, lt::kButtonSide, lt::kButtonSide);
    button->Name = ("B" + std::to_string(type)).c_str();
    button->Tag = type;
    button->Flat = true;
    button->Hint = ToolName(type);
    if (type == kLineToolCycleTable) {
      button->GroupIndex = lt::kCycleTableGroup;
      button->AllowAllUp = true;
      button->OnClick = [this](TObject *s) { B28Click(s); };
    } else {
      // 全部删除 gets no group, so it springs back up after each click and never stays down.
      if (type != kLineToolDeleteAll) {
        button->GroupIndex = lt::kToolGroup;
        button->AllowAllUp = true;
      }
      button->OnClick = [this](TObject *s) { BClick(s); };
    }
    lt::LoadGlyph(button, type);
    Buttons[type] = button;
  }
}

const char *TLineToolBox::ToolName(int type) {
  // A name from the drawing-types table wins; an empty or out-of-range entry falls back to the
  // command names.
  if (type > 0 && type < kLineToolCount && LineToolNames[type][0] != '\0') return LineToolNames[type];
  return linetool::CommandName(type);
}

TSpeedButton *TLineToolBox::Button(int type) const {
  // Buttons are indexed from 1, the same as the types; any other value gives null.
  return type >= 1 && type <= kLineToolButtons ? Buttons[type] : nullptr;
}

bool TLineToolBox::ToolDown(int type) const {
  const TSpeedButton *button = Button(type);
  return button != nullptr && button->Down;
}

void TLineToolBox::SetToolDown(int type, bool down) {
  if (TSpeedButton *button = Button(type)) button->Down = down;
}

bool TLineToolBox::SnapOn() const { return XPCheckBox1->Checked; }

void TLineToolBox::ReleaseToolButton() {
  const int32_t tool = host_->CurrentLineTool();
  // -1 from the host means no tool is selected.
  if (tool != -1) SetToolDown(tool, false);
}

void TLineToolBox::BClick(TObject *Sender) {
  const auto *button = dynamic_cast<const TSpeedButton *>(Sender);
  if (button == nullptr) return;
  const int type = static_cast<int>(button->Tag);
  // A button that ends up up sets -1; 全部删除 is never down, so clicking it also sets -1.
  host_->SetCurrentLineTool(button->Down ? type : -1);
  TTechForm *chart = host_->ActiveKLineChart();
  // Delete-all acts only when a chart is active, and only after the Yes answer.
  if (chart == nullptr || type != kLineToolDeleteAll) return;
  if (MessageBoxA(nullptr, "删除所有的自画线吗？", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
    chart->DeleteAllLines();
}

void TLineToolBox::B28Click(TObject *Sender) {
  const auto *button = dynamic_cast<const TSpeedButton *>(Sender);
  TTechForm *chart = host_->ActiveKLineChart();
  if (button == nullptr || chart == nullptr) return;
  // The chart's flag follows the button, and Invalidate repaints the chart so the cycle table
  // appears or goes.
  chart->CycleTable = button->Down;
  chart->Invalidate();
}

void TLineToolBox::XPCheckBox1Click(TObject *) {
  // Stored at once, so the setting survives a crash or restart.
  ConfigureMgr::Instance()->SetInt(linetool::kDefUiIni, "UI", "LineSnap", XPCheckBox1->Checked ? 1 : 0);
}

void TLineToolBox::FormClose(TObject *, TCloseAction &Action) {
  // caHide keeps the form alive, so its buttons and its snap registration remain after closing.
  Action = caHide;
  ReleaseToolButton();
  host_->RaiseLineButton();
  for (TTechForm *chart : host_->PageKLineCharts()) {
    if (chart->NLine != nullptr) chart->NLine->Checked = false;
  }
}

void TLineToolBox::WndProc(TMessage &Message) {
  // Any activation is passed to the main window instead, so the palette never keeps keyboard
  // focus.
  if (Message.Msg == WM_ACTIVATE && Message.WParam != 0) {
    host_->ActivateMainWindow();
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = linetool::kMouseNoActivate;
    return;
  }
  TForm::WndProc(Message);
}
