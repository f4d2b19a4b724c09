#pragma once
// A small piece of HTML read once into what a QTextLayout draws: the text without its
// markup and the formats over ranges of it. Both readers are pure functions of their
// input, so a result can be cached under the markup that produced it.
//
// ParseSimpleHtml reads the tag set of DrawSimpleHtmlText (ZoUiUtils.h), letter case
// ignored: <B> <I> <U> <S> and their closing forms; <BR> (a line separator in the text);
// <FONT SIZE=n> (points), <FONT FAMILY=name>, <FONT COLOR=c>, <COLOUR=c> (background),
// each undone by its closing form (</FONT SIZE> ...) and all three font ones by </FONT>.
// Colours are "#rrggbb", a colour name ("red", "clRed") or a decimal number in
// blue-green-red order. Any other tag is dropped: a tag runs from "<" to the next ">" or,
// unclosed, to the end. Outside tags &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric
// references (&#39; &#x2F;) are decoded; anything else after "&" stays as written.
// Characters below 32 are dropped, decoded or not; a lone surrogate becomes U+FFFD.
//
// Range positions are UTF-16 offsets into Text, in order, never empty, and never cut a
// surrogate pair.

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>

class QTextDocument;

struct TZoHtmlSnippet
{
    QString Text;
    QList<QTextLayout::FormatRange> Formats;
};

TZoHtmlSnippet ParseSimpleHtml(QStringView aMarkup);

// The text and character formats of a parsed document, its blocks joined by line
// separators. Objects such as images are left out.
TZoHtmlSnippet SnippetFromDocument(const QTextDocument& aDocument);

// A colour value of the simple tag set; aCurrent when aValue is none.
QColor ParseSimpleHtmlColor(QStringView aValue, const QColor& aCurrent);
