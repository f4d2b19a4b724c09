// Format Source Code: the editor's text goes through the language's beautifier in the
// script engine and comes back as one undoable replacement.
//
// The text sent is the control's current text, inlined into the script as a string literal
// (what was last published may lack the newest keystrokes). The reply is applied only while
// the text is still the one sent, so typing during a format is never lost; a reply for an
// editor that has gone does nothing. A result equal to the text changes nothing; otherwise
// the whole text is replaced in one undo action (one Ctrl+Z restores it byte for byte), the
// caret keeps its line, and only then the tip says so. A read-only text is refused, and a
// failing beautifier or engine is reported, leaving text, undo history and modified flag
// as they were.
#pragma once

#include "lang/TessCommon.h"

#include <QObject>
#include <QString>

#include <functional>

class IBrowserJsEngine;
class TzoCodeEditor;

// The js-beautify function for aLang; empty when the language has none.
QString BeautifierFunctionName(TZoLangType aLang);

class TSourceFormatter final : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        std::function<IBrowserJsEngine*()> JsEngine;
        std::function<TZoLangType()> LangType;
        // The revision of the control's text, bumped on every insert and delete.
        std::function<qint64()> TextRevision;
        std::function<void(const QString& aText)> ShowTip;
        std::function<void(const QString& aText)> ShowError;
    };

    TSourceFormatter(TzoCodeEditor& aEditor, THandlers aHandlers, QObject* aParent);

    void Format();
    // The script sent for aText; aValueId names the reply.
    static QString FormatScript(const QString& aFunctionName, const QString& aText,
                                const QString& aValueId);

    static constexpr int TipWidth = 500;
    static constexpr int TipHeight = 200;
    static constexpr int TipShowMs = 3000;

signals:
    // A reply was applied (true) or dropped because the text had changed (false), or the
    // format failed (false): for whoever waits for the outcome.
    void Finished(bool aApplied);

private:
    void Apply(const QString& aFormatted, qint64 aRevision);

    TzoCodeEditor& FEditor;
    THandlers FHandlers;
};
