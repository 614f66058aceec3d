// Shared fixture of the simulation tests: every test starts from an empty
// World on a 1024x768 arena with the default Settings of that screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/portable/info_panel.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/world.h"

constexpr int32_t FixedClockSeconds = 1700000000;

// Settings as loaded with nothing stored.
void FillDefaultSettings(int32_t width, int32_t height);

// Number of draws that take GameRandom from `before` to its current state.
int DrawsSince(uint32_t before);

// A generator state whose next draws satisfy `wanted`, found by trying seeds
// from 0; lets a test choose the outcome of the draws a rule will take.
uint32_t SeedWhere(bool (*wanted)(GameRandomGenerator& g));

template <typename Record>
std::vector<Record*> ListOf(Record* head) {
    std::vector<Record*> records;
    for (Record* r = head; r != nullptr; r = r->next) records.push_back(r);
    return records;
}

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the four lists and the counters, SimTime kept.
    static void ClearWorld();
    // A walking player that stands still for a long time: its ticks take no
    // draws of their own. Spawned normally, so it is counted.
    static Player* AddPlayer(int32_t x, int32_t y, int32_t skin);
    // Records on the centre of cell (cx, cy).
    static Bomb* AddBomb(int32_t cx, int32_t cy, int32_t range);
    static Wall* AddWall(int32_t cx, int32_t cy);
    static void RunTicks(int32_t count);
};
