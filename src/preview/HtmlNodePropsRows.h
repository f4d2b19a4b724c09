// The rows of the applied-CSS pane and their captions, read from the JSON the page sends for
// an inspected element (CssInfoInJson): an array of rule objects in display order, each with
// "selector", "properties" (name -> {"value", "status"}), "inheritance", "href", "xmedia"
// and "index". No widgets: the pane, its tests and its fuzz target share this.
//
// Every piece of page data in a caption is HTML-escaped and kept whole: white space shows as
// written on the row's one line (line breaks and tabs as spaces), so that a caption read
// back as HTML gives exactly CaptionPlainText. Hints are plain text.
#pragma once

#include "foundation/InspectorTypes.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>

#include <vector>

// aCssInfoInJson as UTF-8 JSON. Anything that is not an array gives no rows; array items
// without a "properties" object are skipped. A rule adds its selector row, one row per
// declaration in the page's order and a closing brace; it adds nothing when it is the same
// rule (selector, media, sheet, inheritance group and source index) as the one before it.
// An inheritance row starts each group of an ancestor's rules. Every row gets aHtmlNodeId.
std::vector<TCSSInfoItem> ReadCssInfoRows(const QByteArray& aCssInfoInJson, qint64 aHtmlNodeId);

// The row's caption as markup for its label.
QString CssInfoRowCaption(const TCSSInfoItem& aRow);
// What the caption shows, as plain text (the data after the row's white-space rule).
QString CaptionPlainText(const TCSSInfoItem& aRow);
// The row's hint as plain text; empty for a closing brace.
QString CssInfoRowHint(const TCSSInfoItem& aRow);
// The opaque background of inheritance rows; invalid (transparent) for the others.
QColor CssInfoRowBackground(const TCSSInfoItem& aRow);
