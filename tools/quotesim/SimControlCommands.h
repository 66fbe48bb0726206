// The commands of the simulator's control port, one a line, each answered
// with "ok" or "error <reason>":
//   drop                    every connection of both servers closes at once
//   kick <text>             the kick-out notice with <text> (UTF-8 here, code
//                           page 936 on the wire) to the logged-in
//                           information clients
//   restart                 the restart order (server command 12230) to the
//                           logged-in real-time clients
//   state <market> <state>  the market's state (0-255) is set and pushed
//   slow on|off             the real-time frames say the network is slow, or
//                           no longer
//   price <code> <price>    a trade of the instrument at <price> (exchange
//                           units) is made and pushed at once; the random
//                           walk goes on from there
//   insert <code> <new code> [<name>]
//                           a new instrument <new code> (named <name>, UTF-8
//                           here, or its code) goes into the code table of
//                           <code>'s market ahead of <code>, which moves one
//                           index up with all after it; the market is then
//                           announced as re-initialised, so that the clients
//                           ask for its code table again
//                           (Simulator::InsertInstrument)
//   message <class> <title> <page>
//                           a message with the next id; class 2 is also
//                           announced to the real-time clients
//                           (SimMessageCommand.h)
// Commands that reach no client say so as an error; nothing is done then.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quotesim {

class Simulator;

// The longest command line, without its line end.
constexpr size_t kMaxControlLine = 256;

// Runs one command line (without its line end) and returns the answer.
std::string RunControlCommand(Simulator &simulator, std::string_view line);

}  // namespace quotesim
