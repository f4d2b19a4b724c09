// String routines shared across the program, on QString (UTF-16).
//
// Positions are 1-based QString indices (UTF-16 code units), 0 meaning "none": the same
// numbers QLineEdit::cursorPosition() reports, so a character above U+FFFF counts twice.
// Routines that work on UTF-8 byte strings live in lang/ZoStrUtils.h. Every routine is
// stateless and may run on any thread.
#pragma once

#include <QString>
#include <QStringView>

// Flags of FastStringReplace; they may be combined.
constexpr int rfReplaceAll = 1;
constexpr int rfIgnoreCase = 2;

// aText with aOldPattern replaced by aNewPattern: the first occurrence, or every one with
// rfReplaceAll; matches do not overlap. With rfIgnoreCase letters match by Unicode simple
// case folding, independent of the locale. An empty pattern leaves aText unchanged.
QString FastStringReplace(const QString& aText, const QString& aOldPattern,
                          const QString& aNewPattern, int aFlags);
QString FastReplaceAll(const QString& aText, const QString& aOldPattern,
                       const QString& aNewPattern);
QString FastReplaceAllIgnoreCase(const QString& aText, const QString& aOldPattern,
                                 const QString& aNewPattern);

// 1-based position of the last occurrence of aSubStr in aText, 0 when there is none or
// aSubStr is empty.
int LastPos(const QString& aSubStr, const QString& aText);

// Deletes the leading characters of aText that occur in aCharSet (compared as code
// points); returns how many QString units were deleted.
int DeleteLeadingChars(QString& aText, QStringView aCharSet);

// Ctrl+Backspace in a text box: deletes the word that ends at aCaretPos (the number of
// units before the caret) together with the blanks between it and the caret and the one
// white-space character in front of the word. Nothing happens when aCaretPos is outside
// 1..length. The caller puts the caret back itself.
void DeleteWordBeforeCaret(QString& aText, int aCaretPos);

// Natural order for file names: runs of ASCII digits compare by numeric value (of any
// length), everything else by case-folded code point. Names that differ only in letter
// case or leading zeros are then ordered by plain code-unit comparison, so the result is
// 0 only for identical strings. Returns a negative, zero or positive number.
int NaturalCompareText(const QString& aA, const QString& aB);

// A byte count for people: "0 Bytes", "512 Bytes", "1.5 Kb", "1024 Kb", "2.25 Mb", "1 Gb";
// at most two decimals, trailing zeros dropped, the decimal separator of the default
// QLocale (the user's locale unless the program set another).
QString FormatByteSize(qint64 aSize);
