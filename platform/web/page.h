#pragma once
// What the browser build asks of the page it runs in (page_library.js is the page's side).
// The program keeps its one call stack: each wait here hands the browser control until
// the page resumes the program.
#include <cstdint>
#include <string>

#include "platform/kit/frame_pacer.h"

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
// Puts `rgba` (width x height, bytes R, G, B, A) on the page's canvas at its top left.
void PagePresent(const std::uint8_t* rgba, int width, int height);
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
// True once for each hiding of the page during play: the settings are to be written now,
// since a page in the background may be discarded without another word.
bool PageTakeKeepRequest();

// Puts the canvas on black into the browser's full-screen view; false when the browser
// does not (no recent key press or click of the player's, or no full screen at all).
bool PageRequestFullScreen();

// The page's dialog with a title, a one-line text and OK; returns once it is dismissed.
void PageShowError(const std::string& title, const std::string& text);

// The run is over: the page says so and offers to start again.
void PageShowRunEnded();
