// The tick: SimulateTick runs the player, bomb, flame and wall passes and
// the auto-restart rule. The rules of a tick's own, each written once:
//   ChooseDirection, StepPlayer   a walking player's new direction and step
//   AdvanceDeath, RemoveDeadPlayer   a dying player's frames and its removal
//   LeaveWallCluster              the walls a dead player may leave
//   RunBombPass                   a bomb's fuse and frames (its explosion:
//                                 explosion.cpp)
//   RunFlamePass, RunWallPass     a flame's fading, a wall's crumbling
//   AutoRestart                   a fresh arena when fewer than two skins live
// Meetings are in encounter.cpp. A change to a rule goes here, into the plain
// model (tests/sim/reference/reference_sim.cpp), and
// tests/sim/differential_test.cpp holds the two to each other.
//
// Each pass walks its list once from the head, keeping the previous survivor
// so that a record can be unlinked in the middle of it.
#include "sim/tick.h"

#include "sim/cache_warming.h"
#include "sim/encounter.h"
#include "sim/explosion.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/record_pool.h"
#include "sim/settings.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

namespace {

// The link that points at the current record: the previous survivor's next,
// or the list head when there is none.
template <typename Record>
Record*& LinkTo(Record*& head, Record* previous) {
    return previous != nullptr ? previous->next : head;
}

// One axis of a new direction, -1, 0 or 1 pixels (PlayerStep) per tick.
int32_t DrawAxisDirection() { return PlayerStep - GameRandom.Next() % (2 * PlayerStep + 1); }

void ChooseDirection(Player* p) {
    p->dx = DrawAxisDirection();
    p->dy = DrawAxisDirection();
    p->stepsLeft = GameRandom.Next() % WalkStretchDraw;
    if (p->dx == 0 && p->dy == 0 && p->walkPhase != StandingPose) {
        p->walkPhase = StandingPose;
        p->walkTimer = 0;
    }
    if (p->dx > 0) {
        p->frameBase = FacingRight;
    } else if (p->dx < 0) {
        p->frameBase = FacingLeft;
    } else if (p->dy > 0) {
        p->frameBase = FacingDown;
    } else if (p->dy < 0) {
        p->frameBase = FacingUp;
    }
}

void StepPlayer(Player* p) {
    int32_t nx = p->x + p->dx;
    int32_t ny = p->y + p->dy;
    bool blocked = nx < Arena.left + p->size || nx > Arena.right - p->size ||
                   ny < Arena.top + p->size || ny > Arena.bottom - p->size ||
                   !IsFreeOfWalls(nx, ny);
    if (blocked) {
        p->dx = 0;
        p->dy = 0;
        p->stepsLeft = 0;
        p->walkPhase = StandingPose;
        p->walkTimer = 0;
    } else {
        p->x = nx;
        p->y = ny;
        RefilePlayer(p);
        p->stepsLeft -= 1;
    }
    if (p->dx == 0 && p->dy == 0) return;
    if (p->walkPhase == StandingPose) {
        p->walkPhase = FirstStepPose;
    } else {
        p->walkTimer += 1;
        if (p->walkTimer >= WalkPoseTicks) {
            p->walkPhase = p->walkPhase == FirstStepPose ? SecondStepPose : FirstStepPose;
            p->walkTimer = 0;
        }
    }
}

// A random walk of walls from the dead player's cell, one cell up, down, left
// or right per step, ending at the arena's edge or at a cell that is not empty.
void LeaveWallCluster(int32_t x, int32_t y) {
    if (GameRandom.Next() % WallSpawnScale >= Settings.WallSpawn) return;
    int32_t cells = GameRandom.Next() % MaxClusterWalls + 1;
    if (!IsCellEmpty(x, y)) return;
    for (;;) {
        Wall* w = SpawnWall();
        if (w != nullptr) {
            w->x = SnapToCell(x);
            w->y = SnapToCell(y);
        }
        cells -= 1;
        if (cells == 0) return;
        int32_t d = GameRandom.Next() % 2 == 1 ? CellSize : -CellSize;
        if (GameRandom.Next() % 2 == 1) {
            x += d;
        } else {
            y += d;
        }
        if (x < 0 || y < 0 || x > Arena.right || y > Arena.bottom) return;
        if (!IsCellEmpty(x, y)) return;
    }
}

// p is already unlinked.
void RemoveDeadPlayer(Player* p) {
    World.TotalDeaths += 1;
    World.DeathsBySkin[p->skin] += 1;
    World.AliveBySkin[p->skin] -= 1;
    int32_t x = p->x;
    int32_t y = p->y;
    UnfileRecord(p);
    FreeRecord(p);
    World.TotalAlive -= 1;
    LeaveWallCluster(x, y);
}

// Returns true when the death animation has ended and p must be removed.
bool AdvanceDeath(Player* p) {
    if (DeathEndsAtNextTurn(p)) return true;
    p->stepsLeft += 1;
    if (p->stepsLeft < DeathFrameTicks) return false;
    p->frameBase += 1;
    p->stepsLeft = 0;
    return false;
}

void RunPlayerPass(PlayerPass& encounters) {
    Player* previous = nullptr;
    Player* p = World.players;
    while (p != nullptr) {
        if (p->dying) {
            if (AdvanceDeath(p)) {
                Player* successor = p->next;
                LinkTo(World.players, previous) = successor;
                RemoveDeadPlayer(p);
                p = successor;
                continue;
            }
        } else if (p->stepsLeft == 0) {
            ChooseDirection(p);
        } else {
            StepPlayer(p);
        }
        if (!p->dying) ResolveEncountersInPass(encounters, p);
        previous = p;
        p = p->next;
    }
}

void RunBombPass(BombPass& pass) {
    BeginBombPass(pass);
    Bomb* previous = nullptr;
    Bomb* b = World.bombs;
    while (b != nullptr) {
        if (World.SimTime >= b->explodeAt) {
            ExplodeBombInPass(pass, b);
            Bomb* successor = b->next;
            LinkTo(World.bombs, previous) = successor;
            ClearBlastedBomb(pass, b);
            UnfileRecord(b);
            FreeRecord(b);
            b = successor;
            continue;
        }
        b->frameTimer += 1;
        if (b->frameTimer >= BombFrameTicks) {
            b->frameTimer = 0;
            b->frame = b->frame >= BombFrames - 1 ? 0 : b->frame + 1;
        }
        previous = b;
        b = b->next;
    }
    EndBombPass(pass);
}

void RunFlamePass() {
    Flame* previous = nullptr;
    Flame* f = World.flames;
    while (f != nullptr) {
        bool done = f->expired;
        if (!done) {
            f->stepTimer += 1;
            if (f->stepTimer >= FlameStepTicks) {
                if (f->step >= FlameSteps - 1) {
                    done = true;
                } else {
                    f->step += 1;
                    f->stepTimer = 0;
                }
            }
        }
        if (done) {
            Flame* successor = f->next;
            LinkTo(World.flames, previous) = successor;
            UnfileRecord(f);
            FreeRecord(f);
            f = successor;
            continue;
        }
        previous = f;
        f = f->next;
    }
}

void RunWallPass() {
    Wall* previous = nullptr;
    Wall* w = World.walls;
    while (w != nullptr) {
        if (w->crumbling) {
            w->frameTimer += 1;
            if (w->frameTimer >= WallFrameTicks) {
                if (w->frame >= WallLastFrame) {
                    Wall* successor = w->next;
                    LinkTo(World.walls, previous) = successor;
                    UnfileRecord(w);
                    FreeRecord(w);
                    w = successor;
                    continue;
                }
                w->frame += 1;
                w->frameTimer = 0;
            }
        } else if (World.SimTime >= w->crumbleAt) {
            w->frameTimer = 0;
            w->crumbling = true;
        }
        previous = w;
        w = w->next;
    }
}

void AutoRestart() {
    if (Settings.DoRestart == 0) return;
    int32_t skinsAlive = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (World.AliveBySkin[skin] != 0) skinsAlive += 1;
    }
    if (skinsAlive < 2) ResetWorld();
}

// Between two ticks the frame's copies to the screen, and the display
// server's reading of them, push the World out of the processor's caches.
// Streaming a cache line costs about an eighth of waiting for one, and each
// player's turn waits on several (its record, the buckets and walls around
// it, its neighbours), while the lists' records lie in memory in no order
// once the World has churned. So the World is streamed back in first while
// it holds at most this much memory for each player alive: at 3840 x 2160
// and the defaults, under Wine, a tick took a third less. A World that a
// crowd has left keeps its memory for few players, and costs less walked.
constexpr size_t WarmedBytesPerPlayer = 16 * CacheLineBytes;

void WarmWorld() {
    if (static_cast<size_t>(World.TotalAlive) * WarmedBytesPerPlayer <
        RecordPoolBytes() + WorldIndexBytes())
        return;
    WarmRecordPools();
    WarmWorldIndex();
}

// Moves a timing field down with SimTime; see SimTimeRebaseBy.
void RebaseField(int32_t& field) {
    int32_t oldest = World.SimTime - SimTimeRebaseBy;
    if (field < oldest) field = oldest;
    field -= SimTimeRebaseBy;
}

}  // namespace

void RebaseSimTime() {
    for (Player* p = World.players; p != nullptr; p = p->next) RebaseField(p->fertileAt);
    for (Bomb* b = World.bombs; b != nullptr; b = b->next) RebaseField(b->explodeAt);
    for (Wall* w = World.walls; w != nullptr; w = w->next) RebaseField(w->crumbleAt);
    World.SimTime -= SimTimeRebaseBy;
}

void SimulateTick() {
    WarmWorld();
    if (World.SimTime >= SimTimeRebaseAt) RebaseSimTime();
    World.SimTime += 1;
    // What the player and bomb passes work with, kept from tick to tick so
    // that its storage is sized once.
    static PlayerPass playerPass;
    static BombPass bombPass;
    BeginPlayerPass(playerPass);
    RunPlayerPass(playerPass);
    RunBombPass(bombPass);
    RunFlamePass();
    RunWallPass();
    AutoRestart();
}
