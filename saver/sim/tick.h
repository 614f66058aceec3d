// One tick of the World: the player, bomb, flame and wall passes and the
// auto-restart rule.
#pragma once
#include <cstdint>

void SimulateTick();

// SimTime would overflow after about 497 days at 50 ticks a second. When it
// reaches SimTimeRebaseAt, SimulateTick moves SimTime and every absolute timing
// field (fertileAt, explodeAt, crumbleAt) down by SimTimeRebaseBy, which keeps
// every comparison and difference the rules make. A field already further in
// the past than SimTimeRebaseBy is pulled up to that distance first: it is due
// and stays due, and it can never underflow.
constexpr int32_t SimTimeRebaseAt = INT32_MAX - (1 << 24);
constexpr int32_t SimTimeRebaseBy = 1 << 30;
void RebaseSimTime();
