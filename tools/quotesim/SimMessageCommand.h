// The control port's command `message <class> <title> <page>`: adds a
// message of class 1 (system), 2 (real-time) or 3 (slow network) with the
// next id (SimMessages.h). The title is UTF-8 (code page 936 in the record)
// and may hold blanks; the page is the last word, printable ASCII. A
// real-time message is also announced to every logged-in real-time client
// with a kind-30 record. The message is kept whether or not a client is
// there to hear of it, so the answer is "ok" either way; a bad argument is
// answered "error <reason>" and adds nothing.
#pragma once

#include <string>
#include <string_view>

namespace quotesim {

class Simulator;

// Runs the command with what follows its first word; returns the answer.
std::string RunMessageCommand(Simulator &simulator, std::string_view arguments);

}  // namespace quotesim
