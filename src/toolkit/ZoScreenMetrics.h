#pragma once

// Font size, in pixels, at which HTML painted into lists and labels matches the
// program's 8-point user-interface text on a screen of the given density.
int HtmlFontSizeInPxForDpi(double aPixelsPerInch);

// The same for the primary screen, measured once on first use (UI thread; a
// QGuiApplication must exist).
int DefaultHtmlFontSizeInPx();
