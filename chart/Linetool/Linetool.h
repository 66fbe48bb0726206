// TLineToolBox: the drawing-tool palette 画线 of the K-line charts. One flat
// speed button per drawing tool (its tag the drawing type code, its hint
// the tool's name), the 全部删除 push button, the 螺历 toggle of the
// time-cycle table and the check box 自动吸附. The tool buttons form one
// group in which all may be up; the tool the user chose is the main
// window's current drawing tool. The palette is a child of the main window
// and never takes the keyboard focus from it.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/XPCheckBox.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"

class TTechForm;

// What the palette asks of the main window.
class LineToolBoxHost {
 public:
  virtual ~LineToolBoxHost() = default;
  // The chosen drawing tool, -1 none.
  virtual int32_t CurrentLineTool() const = 0;
  virtual void SetCurrentLineTool(int32_t tool) = 0;
  // The active pane when it is a K-line chart, else null.
  virtual TTechForm *ActiveKLineChart() const = 0;
  // The K-line charts of the current page.
  virtual std::vector<TTechForm *> PageKLineCharts() const = 0;
  // Raises the main window's drawing-tool button.
  virtual void RaiseLineButton() = 0;
  // Makes the main window the active window.
  virtual void ActivateMainWindow() = 0;
};

// Type codes of the palette's commands that are no drawing types.
inline constexpr int kLineToolDelete = 18;
inline constexpr int kLineToolDeleteAll = 19;
inline constexpr int kLineToolCycleTable = 28;
inline constexpr int kLineToolButtons = 29;

class TLineToolBox : public TForm {
 public:
  // Sets 自动吸附 from the LineSnap setting; the palette is the drawings'
  // source of the snapping flag while it lives.
  TLineToolBox(TComponent *AOwner, LineToolBoxHost *host);
  ~TLineToolBox() override;

  // Buttons by type code 1-29 (B1 .. B29); slot 0 is empty.
  TSpeedButton *Buttons[kLineToolButtons + 1] = {};
  TXPCheckBox *XPCheckBox1 = nullptr;  // 自动吸附

  // Raises the button of the current tool (the tool itself is kept).
  void ReleaseToolButton();
  // A tool button or 全部删除.
  void BClick(TObject *Sender);
  // 螺历: the active chart's time-cycle table follows the button.
  void B28Click(TObject *Sender);
  // Stores the state of 自动吸附 as LineSnap.
  void XPCheckBox1Click(TObject *Sender);
  // Closing only hides the palette and releases the drawing tool's buttons
  // and menu marks.
  void FormClose(TObject *Sender, TCloseAction &Action);
  // Activation goes to the main window.
  void WndProc(TMessage &Message) override;

  // The button of a type code (1-29): its down state.
  bool ToolDown(int type) const;
  void SetToolDown(int type, bool down);
  // The state of 自动吸附.
  bool SnapOn() const;

  // The tool name of a type code as the hints show it.
  static const char *ToolName(int type);

 private:
  void BuildButtons();
  TSpeedButton *Button(int type) const;

  LineToolBoxHost *host_;
};
