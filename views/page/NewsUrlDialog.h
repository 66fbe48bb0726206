// The address dialog of the web-page command (TTSetNewsUrlForm), reached
// through a function that the information views set when they register.
// Without one the dialog counts as cancelled.
#pragma once

#include <functional>
#include <string>

class TComponent;

// Shows the dialog modally with owner; true with the address the user
// confirmed, false when cancelled.
using NewsUrlDialog = std::function<bool(TComponent *owner, std::string *url)>;

// Sets (an empty function clears) the dialog; returns the previous one.
NewsUrlDialog SetNewsUrlDialog(NewsUrlDialog dialog);

// Runs the dialog; false (cancelled) without one.
bool RunNewsUrlDialog(TComponent *owner, std::string *url);
