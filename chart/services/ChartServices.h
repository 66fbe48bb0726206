// The services the formula engine draws from the rest of the program: the
// series agents for cross-instrument references and the bond and expiry
// calculations. The start-up installs them before the main window is made.
#pragma once

// Installs the process's series source and bond services (objects that live
// for the whole run). Calling it again changes nothing.
void InstallChartServices();
