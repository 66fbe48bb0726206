#include "quotetable/Reptform/Reptform.h"

int TReport::ImportDroppedInstrument(uint32_t, int, int) { return -1; }
