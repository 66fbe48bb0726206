// The SDL presenter's message boxes: every box goes to stderr as
// "caption: text" and, on the GUI thread, is shown as an SDL message box
// with the buttons of its type (in code page 936 captions), over the SDL
// window of its owner. The answer is the button chosen; a box closed
// without a choice, or one that cannot be shown (another thread, no
// display), answers as the window layer's default sink does.
#pragma once

class SdlPresenter;

// Installs the sink for the presenter's windows (the calling thread is the
// GUI thread); UninstallSdlMessageBoxes restores the default sink.
void InstallSdlMessageBoxes(SdlPresenter *presenter);
void UninstallSdlMessageBoxes();
