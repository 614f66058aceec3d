// zorbek for the web: the arena on the page's canvas at 50 ticks a second
// from the elapsed time, the keys, the saver mode and the settings panel. The
// browser's own parts (the page, its storage, full screen, the wake lock) are
// in page.js; the frames' in render/web.
//
//   Start     main: the parameters, the stored settings, the notices
//   Arena     a new size or scale restarts it, as a display change does
//   Ticks     the animation-frame loop: the ticks due, then the frame
//   Keys      Space, D, N, F; the saver mode's ending input
//   Settings  the panel: opened with the settings, OK, Cancel, Default
//   Probes    what the page's tests read
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/portable/addresses.h"
#include "render/portable/display_scale.h"
#include "render/portable/info_panel.h"
#include "render/web/canvas_frame.h"
#include "shell/portable/ending_input.h"
#include "shell/portable/frame_rate.h"
#include "shell/portable/page_parameters.h"
#include "shell/portable/settings_dialog.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/tick.h"
#include "sim/world.h"

// The browser's side (page.js). Texts it returns are malloc'd, for free().
extern "C" {
int32_t zorbek_parameter_count();
char* zorbek_parameter(int32_t index, int32_t valueWanted);
char* zorbek_stored_setting(const char* key);  // null when not stored
void zorbek_store_setting(const char* key, const char* value);
void zorbek_open_address(const char* address);
void zorbek_show_notice(const char* text);
void zorbek_toggle_full_screen();
void zorbek_show_saver_mode(int32_t on);
void zorbek_show_frames_per_second(int32_t tenths);
void zorbek_show_settings(int32_t shown);
void zorbek_set_field(const char* name, int32_t value);
char* zorbek_field_text(const char* name);
void zorbek_set_check(const char* name, int32_t checked);
int32_t zorbek_check(const char* name);
void zorbek_set_slider(const char* name, int32_t position);
int32_t zorbek_slider(const char* name);
// Readies the page: its controls, the version and link of the settings
// panel, and the canvas's size given to zorbek_resize from now on.
void zorbek_start_page(const char* version, const char* gameSite);
}

namespace {

constexpr double TickMilliseconds = 20;
// After a stall (a busy machine, a debugger) at most this many ticks are
// caught up at once, then the clock starts again from now.
constexpr int MostCaughtUpTicks = 4;
constexpr int32_t SpawnSliderLeast = 0, SpawnSliderMost = 100;

// The settings panel's controls, in the order of the stored keys.
const char* const SettingFields[3] = {"start", "skin", "all"};
const char* const RestartCheck = "restart";
const char* const SpawnSliders[3] = {"player", "bomb", "wall"};

struct PageState {
    PageParameters parameters;
    int32_t scale = 0;                                // of the sheets loaded, 0 before
    int32_t width = 0, height = 0;                    // of the canvas in device pixels
    int32_t newWidth = 0, newHeight = 0, newDpi = 0;  // the last size the page gave
    bool sized = false;                               // a size came: restart before the next frame
    bool started = false;
    bool frameOwed = false;  // a new arena: its first frame is composed whole
    bool hidden = false;
    size_t noticesShown = 0;
    double nextTickAt = 0;  // 0: from the next frame's time on
    uint32_t testTicksLeft = 0;
    bool settingsShown = false;
    bool saverMode = false;
    bool pointerKnown = false;  // where the pointer was when the saver mode started
    int32_t pointerX = 0, pointerY = 0;
    FrameRate frameRate;
    uint32_t framesShown = 0;  // since the page started
};

PageState Page;

std::string TakeText(char* text) {
    std::string taken = text ? text : "";
    std::free(text);
    return taken;
}

// ---- Start and Arena ----

void ReadParameters() {
    const int32_t count = zorbek_parameter_count();
    for (int32_t i = 0; i < count; ++i)
        ReadPageParameter(Page.parameters, TakeText(zorbek_parameter(i, 0)),
                          TakeText(zorbek_parameter(i, 1)));
}

void FillSettingsForArena(int32_t width, int32_t height) {
    std::string texts[StoredSettingCount];
    const std::string* stored[StoredSettingCount] = {};
    for (int i = 0; i < StoredSettingCount; ++i) {
        char* text = zorbek_stored_setting(SettingKeys[i]);
        if (!text) continue;
        texts[i] = TakeText(text);
        stored[i] = &texts[i];
    }
    FillPageSettings(Page.parameters, stored, width, height);
}

void ShowNewNotices() {
    for (; Page.noticesShown < Page.parameters.notices.size(); ++Page.noticesShown)
        zorbek_show_notice(Page.parameters.notices[Page.noticesShown].c_str());
}

// A new arena for the canvas's size, as a new saver on a screen of that size
// starts, its frame composed whole. With a seed each arena is the run that
// repeats, the test's ticks included, however many sizes came before.
void RestartArena() {
    const int32_t scale = Page.scale;
    FillSettingsForArena(Page.width / scale, Page.height / scale);
    ShowNewNotices();
    SeedProgramRandom(Page.parameters.options);
    Page.testTicksLeft = Page.parameters.options.testTicks;
    StartFilledArena(Page.width / scale, Page.height / scale);
    Page.frameOwed = StartCanvasFrame(Page.width, Page.height);
    Page.nextTickAt = 0;
}

// The size the page gave last: the sheets for its scale, then the arena.
void TakeNewSize() {
    Page.sized = false;
    const int32_t scale = ProgramDisplayScale(Page.parameters.options, Page.newDpi);
    if (scale != Page.scale) {
        StopCanvasFrame();
        FreeCanvasAssets();
        Page.scale = 0;
        if (!LoadCanvasAssets(scale)) return;
        Page.scale = scale;
        ShowSkinIcons(scale);
    }
    Page.width = Page.newWidth;
    Page.height = Page.newHeight;
    Page.started = true;
    RestartArena();
}

// ---- Ticks ----

void RunTick() {
    SimulateTick();
    MoveInfoPanel();
}

// The ticks due by `time`, at most a few of them.
void RunDueTicks(double time) {
    const ProgramOptions& options = Page.parameters.options;
    if (options.testTicksGiven) {
        // The test's ticks at once, then the World holds still.
        for (; Page.testTicksLeft > 0; --Page.testTicksLeft) RunTick();
        return;
    }
    if (Page.nextTickAt == 0) Page.nextTickAt = time + TickMilliseconds;
    for (int caught = 0; time >= Page.nextTickAt && caught < MostCaughtUpTicks; ++caught) {
        RunTick();
        Page.nextTickAt += TickMilliseconds;
    }
    if (time >= Page.nextTickAt) Page.nextTickAt = time + TickMilliseconds;
}

void CountFrameShown(double time) {
    if (!Page.parameters.options.showFramesPerSecond) return;
    if (CountFrame(Page.frameRate, time / 1000))
        zorbek_show_frames_per_second(static_cast<int32_t>(Page.frameRate.perSecond * 10 + 0.5));
}

EM_BOOL AnimationFrame(double time, void*) {
    if (Page.sized) TakeNewSize();
    if (!Page.started || Page.hidden) return EM_TRUE;
    const int32_t simTime = World.SimTime;
    RunDueTicks(time);
    // A frame only when the World moved or the arena is new: the canvas
    // keeps what was put.
    if (World.SimTime != simTime || Page.frameOwed) {
        Page.frameOwed = false;
        ShowCanvasFrame(WallClockSeconds());
        ++Page.framesShown;
        CountFrameShown(time);
    }
    return EM_TRUE;
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Page.hidden = event->hidden;
    // Nothing is owed for the time hidden: the clock starts again.
    Page.nextTickAt = 0;
    return EM_FALSE;
}

// ---- Keys and the saver mode ----

void EndSaverMode() {
    if (!Page.saverMode) return;
    Page.saverMode = false;
    zorbek_show_saver_mode(0);
}

void StartSaverMode() {
    Page.saverMode = true;
    Page.pointerKnown = false;
    zorbek_show_saver_mode(1);
}

bool IsKey(const EmscriptenKeyboardEvent* event, const char* key) {
    return std::strlen(event->key) == 1 && (event->key[0] | 0x20) == (key[0] | 0x20);
}

EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (Page.settingsShown) return EM_FALSE;
    const bool plain = !event->ctrlKey && !event->altKey && !event->metaKey;
    const bool space = std::strcmp(event->key, " ") == 0;
    // As on Windows: Space and D open their pages, N restarts, and in the
    // saver mode every other key ends it, as Space and D do.
    if (plain && space)
        zorbek_open_address(GameSiteAddress);
    else if (plain && IsKey(event, "d"))
        zorbek_open_address(ProjectPageAddress);
    else if (plain && IsKey(event, "n")) {
        if (Page.started) {
            ResetWorld();
            Page.frameOwed = true;
        }
        return EM_TRUE;
    } else if (!Page.saverMode) {
        if (!plain || !IsKey(event, "f")) return EM_FALSE;  // the browser's own keys stay its
        zorbek_toggle_full_screen();
        return EM_TRUE;
    }
    EndSaverMode();
    return EM_TRUE;
}

EM_BOOL MouseMoved(int, const EmscriptenMouseEvent* event, void*) {
    if (!Page.saverMode) return EM_FALSE;
    if (!Page.pointerKnown) {
        Page.pointerKnown = true;
        Page.pointerX = event->screenX;
        Page.pointerY = event->screenY;
    } else if (MouseMovedFarEnough(event->screenX - Page.pointerX,
                                   event->screenY - Page.pointerY)) {
        EndSaverMode();
    }
    return EM_FALSE;
}

EM_BOOL MouseDown(int, const EmscriptenMouseEvent*, void*) {
    EndSaverMode();
    return EM_FALSE;
}

EM_BOOL DoubleClicked(int, const EmscriptenMouseEvent*, void*) {
    if (!Page.saverMode) zorbek_toggle_full_screen();
    return EM_TRUE;
}

// ---- Settings ----

std::string SkinCheck(int32_t skin) { return "skin-" + std::to_string(skin); }

void ShowSettingsInPanel(const SettingsRecord& settings) {
    const int32_t counts[3] = {settings.StartPlayers, settings.SkinPlayers, settings.MaxPlayers};
    for (int i = 0; i < 3; ++i) zorbek_set_field(SettingFields[i], counts[i]);
    zorbek_set_check(RestartCheck, settings.DoRestart);
    for (int32_t skin = 0; skin < SkinTotal; ++skin)
        zorbek_set_check(SkinCheck(skin).c_str(), settings.SkinSelect >> skin & 1);
    // A rate below the slider's range shows at its left end.
    const int32_t rates[3] = {settings.PlayerSpawn, settings.BombSpawn, settings.WallSpawn};
    for (int i = 0; i < 3; ++i)
        zorbek_set_slider(SpawnSliders[i], rates[i] < SpawnSliderLeast  ? SpawnSliderLeast
                                           : rates[i] > SpawnSliderMost ? SpawnSliderMost
                                                                        : rates[i]);
}

// What the panel shows, as the dialog reads it on OK: unvalidated.
SettingsRecord SettingsInPanel() {
    int32_t counts[3], rates[3];
    for (int i = 0; i < 3; ++i) {
        counts[i] =
            static_cast<int32_t>(DialogFieldNumber(TakeText(zorbek_field_text(SettingFields[i]))));
        rates[i] = zorbek_slider(SpawnSliders[i]);
    }
    SettingsRecord settings{};
    settings.StartPlayers = counts[0];
    settings.SkinPlayers = counts[1];
    settings.MaxPlayers = counts[2];
    settings.DoRestart = zorbek_check(RestartCheck) ? 1 : 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin)
        if (zorbek_check(SkinCheck(skin).c_str())) settings.SkinSelect |= 1u << skin;
    settings.PlayerSpawn = rates[0];
    settings.BombSpawn = rates[1];
    settings.WallSpawn = rates[2];
    return settings;
}

// The stored keys as the saver's file holds them: unsigned decimal text.
void StoreSettings(const SettingsRecord& settings) {
    int32_t values[StoredSettingCount];
    SettingValuesInKeyOrder(settings, values);
    for (int i = 0; i < StoredSettingCount; ++i)
        zorbek_store_setting(SettingKeys[i],
                             std::to_string(static_cast<uint32_t>(values[i])).c_str());
}

}  // namespace

// ---- Called by page.js ----

extern "C" {

EMSCRIPTEN_KEEPALIVE void zorbek_resize(int32_t width, int32_t height, int32_t dpi) {
    if (width <= 0 || height <= 0) return;
    // The last size of a batch wins, taken before the next frame.
    Page.sized = width != Page.width || height != Page.height ||
                 ProgramDisplayScale(Page.parameters.options, dpi) != Page.scale;
    Page.newWidth = width;
    Page.newHeight = height;
    Page.newDpi = dpi;
}

EMSCRIPTEN_KEEPALIVE void zorbek_saver_mode(int32_t on) {
    if (on)
        StartSaverMode();
    else
        EndSaverMode();
}

EMSCRIPTEN_KEEPALIVE void zorbek_settings_open() {
    Page.settingsShown = true;
    ShowSettingsInPanel(Settings);
    zorbek_show_settings(1);
}

EMSCRIPTEN_KEEPALIVE void zorbek_settings_ok() {
    StoreSettings(SettingsInPanel());
    // The user's choice holds from now on, over the parameters of the visit.
    ForgetGivenSettings(Page.parameters);
    Page.settingsShown = false;
    zorbek_show_settings(0);
    if (Page.started) RestartArena();
}

EMSCRIPTEN_KEEPALIVE void zorbek_settings_cancel() {
    Page.settingsShown = false;
    zorbek_show_settings(0);
}

EMSCRIPTEN_KEEPALIVE void zorbek_settings_default() {
    ShowSettingsInPanel(DefaultSettings(Settings.BasePlayers));
}

// ---- Probes ----

EMSCRIPTEN_KEEPALIVE int32_t zorbek_sim_time() { return World.SimTime; }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_arena_width() { return Arena.right - Arena.left; }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_arena_height() { return Arena.bottom - Arena.top; }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_scale() { return Page.scale; }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_total_alive() { return World.TotalAlive; }
EMSCRIPTEN_KEEPALIVE double zorbek_total_deaths() { return static_cast<double>(World.TotalDeaths); }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_skin_count() { return Settings.SkinCount; }
EMSCRIPTEN_KEEPALIVE int32_t zorbek_in_saver_mode() { return Page.saverMode; }
EMSCRIPTEN_KEEPALIVE uint32_t zorbek_frames_shown() { return Page.framesShown; }

}  // extern "C"

int main() {
    ReadParameters();
    zorbek_start_page(SettingsDialogVersion, GameSiteAddress);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, KeyDown);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                      MouseMoved);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                      MouseDown);
    emscripten_set_dblclick_callback("#arena", nullptr, EM_FALSE, DoubleClicked);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    if (Page.parameters.saverMode) StartSaverMode();
    emscripten_request_animation_frame_loop(AnimationFrame, nullptr);
    return 0;
}
