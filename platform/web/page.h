#pragma once
// What the browser build asks of the page it runs in (page_library.js is the page's side).
// The program keeps its one call stack: each wait here hands the browser control until
// the page resumes the program.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/kit/frame_pacer.h"
#include "platform/pad_keys.h"

// The folder that keeps its files between visits (IndexedDB behind it), with a trailing
// '/'. The page mounts it and loads it before main runs.
std::string PersistentFolder();

// Brings the persistent folder up to date with what another tab of the game saved since
// this one loaded it; returns once done, or after a short wait for a database that does
// not answer. Nothing while the page is being closed: it has no time to wait.
void PageRefreshFolder();

// The pacer's clock in a page: the page's monotonic clock, and a sleep during which the
// browser runs (draws, takes input) and that the page may end early when it goes away.
FramePacer::Clock PageClock();
// How many sleeps of PageClock() have been taken so far.
unsigned long PageSleeps();
// One frame of play: `rgba` (width x height, bytes R, G, B, A) is the whole picture, of
// which only rows first to first + count - 1 changed since the last frame (count 0:
// none). The page sends the canvas that band, or everything when its canvas was laid
// anew, and counts the frame.
void PagePresent(const std::uint8_t* rgba, int width, int height, int first, int count);
// The window before play (the options window): `rgba` (width x height, bytes R, G, B, A)
// onto the canvas that SDL laid out for it.
void PageShowWindow(const std::uint8_t* rgba, int width, int height);
// Gives the browser one turn (a frame that took its whole interval slept in none).
void PageYield();

// Play has begun: from now on the page being closed is a close request, and its being
// hidden (another tab, a minimised window) asks for the settings to be kept.
void PageBeginPlay();
// The player closed, reloaded or left the page during play.
bool PageCloseRequested();
// The page is out of sight: the game screen is inactive, as a desktop full screen in
// the background.
bool PageHidden();
// Returns once the page is in sight again, or is going away: a page out of sight gets
// no frames to pace the game by, so the game waits where it is. Sound is held meanwhile.
void PageWaitUntilShown();
// True once for each hiding of the page during play: the settings are to be written now,
// since a page in the background may be discarded without another word.
bool PageTakeKeepRequest();

// The page's own controls held down (or pressed since the last call), as the keys they
// stand for: kPadLeft | kPadRight | kPadFire | kPadNewGame.
inline constexpr int kPadLeft = 1;
inline constexpr int kPadRight = 2;
inline constexpr int kPadFire = 4;
inline constexpr int kPadNewGame = 8;
int PagePadButtons();

// The game controllers connected to the page (the Gamepad API, standard layout), read
// once a call, as the keys they stand for.
std::unique_ptr<pad::PadReader> MakePagePads();

// Puts the canvas on black into the browser's full-screen view; false when the browser
// does not (no recent key press or click of the player's, or no full screen at all).
bool PageRequestFullScreen();

// The page's dialog with a title, a one-line text and OK; returns once it is dismissed.
void PageShowError(const std::string& title, const std::string& text);

// The run is over: the page says so, with the last score and the best score when there
// was play, and offers to start again.
void PageShowRunEnded(bool played, int score, int hiScore);
