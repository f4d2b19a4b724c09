// The tree filter's text test: does a cell text contain the filter text, ignoring letter
// case as QString does (simple case folding). Most cell texts are file names in ASCII, so
// those are compared with a plain scan; any text with another character goes through
// QString's own comparison, so the answer is always QString's.
#pragma once

#include <QString>

class TZoFilterMatcher
{
public:
    explicit TZoFilterMatcher(const QString& aText);

    bool Matches(QStringView aCellText) const;
    const QString& Text() const { return FText; }

private:
    QString FText;
    // FText in lower case when it is all ASCII; empty otherwise.
    QByteArray FAsciiLower;
};
