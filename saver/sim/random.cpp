/*
 * Defines the one shared generator, at state 1 until seeded.
 */
#include "sim/random.h"

GameRandomGenerator GameRandom;
