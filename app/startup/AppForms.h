// The forms that live for the whole run, as the start-up sees them: made
// once (the main window first), then the message loop until the main window
// closes, then whether the main window asked for a restart.
#pragma once

#include <memory>

class AppForms {
 public:
  virtual ~AppForms() = default;
  // The main window, the crash-report dialog and the funds-password prompt,
  // in this order.
  virtual void Create() = 0;
  // The message loop; returns when the main window has closed.
  virtual void Run() = 0;
  // Read after the loop.
  virtual bool RestartRequested() const = 0;
};

// The program's forms. Without a display the run only loads the local
// market data and says what it found.
std::unique_ptr<AppForms> CreateMainForms(bool display);
