#pragma once
// Classes of the language library that the interfaces hand around by pointer or reference
// only, so that widget code reaching an editor need not include the parsers.

// Source models.
class TZoToken;
class TZoTokenList;
class TZoHtmlNode;
class TZoCssProp;

// Completion.
class TCodeCompContext;
class TCodeCompItem;
class TCodeCompItemList;
