// The numbers of the arena's rules, in one place: sizes in pixels, durations
// in ticks, and what the settings' chances are measured against. What the
// rules derive from them is derived in code.
#pragma once
#include <cstdint>

// The grid: square cells counted from x = 0 and y = 0.
constexpr int32_t CellShift = 4;
constexpr int32_t CellSize = 1 << CellShift;  // 16
// A cell's centre, from its left or top edge.
constexpr int32_t CellCentre = CellSize / 2;

// Sides of the records' squares (their size field).
constexpr int32_t PlayerSize = 23;
constexpr int32_t BombSize = CellSize;
constexpr int32_t FlameSize = CellSize;
constexpr int32_t WallSize = CellSize;
// A player's square as walls, cells and other players see it: where it may
// stand or be born, whether it keeps a cell from being empty, whether a
// player meets it.
constexpr int32_t PlayerBodySize = 16;
// The smaller square of a player that a flame must reach to kill it.
constexpr int32_t PlayerHitSize = 14;
// The most a player moves along each axis in one tick.
constexpr int32_t PlayerStep = 1;

// Players.
constexpr int32_t MaxPower = 6;           // power, the range of a player's bombs: 1 .. MaxPower
constexpr int32_t FertileDelay = 250;     // a new player may breed this many ticks after its birth,
constexpr int32_t BreedingCooldown = 50;  // and again this many after each birth attempt
constexpr int32_t WalkStretchDraw = 250;  // the steps of one direction: a draw below this
constexpr int32_t WalkPoseTicks = 10;     // each of the two stepping poses is shown this long
// walkPhase: the standing pose, then the two stepping poses.
constexpr int32_t StandingPose = 0;
constexpr int32_t FirstStepPose = 1;
constexpr int32_t SecondStepPose = 2;
// frameBase: the sprite column of each facing, then the death frames.
constexpr int32_t FacingDown = 0;
constexpr int32_t FacingRight = 3;
constexpr int32_t FacingLeft = 6;
constexpr int32_t FacingUp = 9;
constexpr int32_t FirstDeathFrame = 12;
constexpr int32_t LastDeathFrame = 19;
constexpr int32_t DeathFrameTicks = 13;  // each death frame is shown this long

// Bombs.
constexpr int32_t BombFuse = 150;        // ticks from the drop to the explosion
constexpr int32_t SpawnedBombRange = 2;  // until the dropping player's power is set
constexpr int32_t BombFrames = 3;
constexpr int32_t BombFrameTicks = 10;

// Flames: fading steps 0 .. FlameSteps - 1, which are also the frames of
// each shape in the flame sheet (shapeBase = shape * FlameSteps).
constexpr int32_t FlameSteps = 4;
constexpr int32_t FlameStepTicks = 7;

// Walls: frame WallIntactFrame stands; crumbling runs the frames up to
// WallLastFrame, each for WallFrameTicks, and then the wall is gone.
constexpr int32_t WallIntactFrame = 2;
constexpr int32_t WallLastFrame = 8;
constexpr int32_t WallFrameTicks = 7;
constexpr int32_t WallCrumbleDelay = 6000;  // a wall starts to crumble by itself after this
constexpr int32_t MaxClusterWalls = 64;     // the walls a dead player may leave: 1 .. this

// What the settings' chances are measured against, each with a draw below it.
constexpr int32_t WallSpawnScale = 100;         // WallSpawn: percent per death
constexpr int32_t BombSpawnScale = 1000;        // BombSpawn: per mille per meeting
constexpr int32_t PlayerSpawnScale = 1000;      // PlayerSpawn: per mille per tick at an even share
constexpr int32_t BreedingChanceScale = 10000;  // the breeding chance and its draw
static_assert(BreedingChanceScale % PlayerSpawnScale == 0,
              "the breeding chance is PlayerSpawn times a whole factor");
