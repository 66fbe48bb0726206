// Process-wide flags raised around the modal dialogs and pop-up choosers of
// the views, the page and the keyboard wizard.
#pragma once

// Set while a chooser, a pop-up dialog or the keyboard wizard is up: the key
// router leaves keys alone meanwhile. Activating a pane clears it.
extern bool KeyRouterPaused;
// Set while a modal dialog of a view or of the page is shown: the fired-alarm
// window does not come forward meanwhile.
extern bool ModalDialogOpen;

// Raises ModalDialogOpen for its lifetime and then puts back what it found,
// so that a dialog shown over another modal dialog leaves the outer one's
// flag set: the flag stays up until the outermost dialog closes.
class ModalDialogOpenScope {
 public:
  ModalDialogOpenScope() : previous_(ModalDialogOpen) { ModalDialogOpen = true; }
  ~ModalDialogOpenScope() { ModalDialogOpen = previous_; }
  ModalDialogOpenScope(const ModalDialogOpenScope &) = delete;
  ModalDialogOpenScope &operator=(const ModalDialogOpenScope &) = delete;

 private:
  bool previous_;
};
