// Start-up wiring of the options subsystem into the market loader: after
// the market stores are loaded the loader reads the treasury-futures codes,
// BondsInfo.dat and BondValue.dat through the bond tables installed here.
// The application calls RegisterOptionsHooks once at start, before the
// first load.
#pragma once

void RegisterOptionsHooks();
