// What must hold of the World between two ticks of a run: its lists and
// spatial indexes agree, its counters match its lists, every record lies
// within its bounds, and the record pools hold no leaked record. Checked by
// the unit tests and by the soak (tools/zorbek-soak).
#pragma once
#include <string>

// Empty when every invariant holds after a SimulateTick of a run driven by
// the rules alone; else a one-line description of the first fault found.
// Reads the engine's World, its index, the Arena and Settings.
std::string WorldInvariantFault();
