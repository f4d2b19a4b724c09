#pragma once

#include <QString>

// A JavaScript string literal holding aText exactly: JSON-quoted, with U+2028, U+2029 and
// lone surrogate halves escaped too, so nothing is lost on the way into a page.
QString JsStringLiteral(const QString& aText);
