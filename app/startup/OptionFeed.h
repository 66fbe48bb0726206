// The real-time client's option fields (volatilities, greeks, exercise
// style and expiry) reach the option data store through the sink the program
// installs once at start, before the first login.
#pragma once

// Installs the option store's feed-field operation as the real-time
// client's option sink. The store is asked of the data-center registry on
// every field, since the registry is rebuilt whole at a first login.
void InstallOptionFeed();
