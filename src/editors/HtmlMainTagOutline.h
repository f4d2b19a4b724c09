// The HTML editor's outline: the page's main tags (html, head, body's start and end, style,
// inline script, and the div, header, article, section, p and ul directly inside body),
// flat and in page order, each row the tag as "<div#main>" or "</body>".
#pragma once

#include "editors/EditorOutline.h"

class TfraHtmlEditor;
class TZoHtmlNode;

namespace HtmlMainTagOutline {

bool IsMainTag(const TZoHtmlNode& aNode);
// Sets aFrame's outline to list the main tags; aFrame outlives its outline.
void Install(TfraHtmlEditor& aFrame);

} // namespace HtmlMainTagOutline
