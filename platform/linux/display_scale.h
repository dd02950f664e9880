// The desktop's UI scale on X11 (XWayland included): what GNOME, KDE and
// others set for their own programs.
#pragma once

// GDK_SCALE when set to a whole number of 1 or more, else the "Xft.dpi" of
// the X resource database over 96, else 1.
float DesktopScale();

// The same from the texts it is read from: GDK_SCALE's value (null: unset)
// and the X resource database's text (null: none).
float ScaleFromSettings(const char* gdkScale, const char* resources);
