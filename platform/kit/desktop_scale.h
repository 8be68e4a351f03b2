#pragma once
// How much larger than its own units the desktop draws: the scale that the game's windows
// take, so that they stand as large on a dense screen as on a 96-dpi one.

// The desktop's units per inch where it is not scaled (Windows' 100%, X11's default
// Xft.dpi).
inline constexpr int kUnscaledDpi = 96;
inline constexpr int kUnscaledPercent = 100;

// The scale, in per cent, from a DPI as Windows or Xft.dpi give it: 96 gives 100, 144
// gives 150, 192 gives 200. Nothing smaller than 100: a window never shrinks.
int ScalePercentFromDpi(int dpi);

// The scale of an X11 desktop: GDK_SCALE's whole number when it is set to one (`gdkScale`,
// null when unset), else the `Xft.dpi` line of the resource database (`resources`, as
// XResourceManagerString gives it, null when there is none), else 100.
int X11DesktopScalePercent(const char* gdkScale, const char* resources);

// A length in the desktop's units as physical pixels at `percent`, rounded to the nearest.
int ScaledLength(int units, int percent);
