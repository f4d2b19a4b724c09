/*
 * Format turns the editor's text into a script and gives it to the engine with two callbacks; the
 * outcome comes back through Apply or the error callback. The text revision read before sending
 * links the two halves, since Apply compares it with the current one before it touches the text. A
 * refusal in Format only calls ShowError and emits no Finished; the signal belongs to replies.
 */
#include "editors/SourceFormatter.h"

#include "editors/ZoCodeEditor.h"
#include "foundation/JsStringLiteral.h"
#include "interfaces/IBrowserJsEngine.h"

#include <QPointer>

#include <algorithm>

QString BeautifierFunctionName(TZoLangType aLang)
{
    switch (aLang) {
    case ltHtml:
        return QStringLiteral("html_beautify");
    case ltCss:
        return QStringLiteral("css_beautify");
    case ltJs:
        return QStringLiteral("js_beautify");
    default:
        return QString();
    }
}

TSourceFormatter::TSourceFormatter(TzoCodeEditor& aEditor, THandlers aHandlers, QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FHandlers(std::move(aHandlers))
{}

// The text and the id go in as literals, but the function name is inserted bare and must be a
// JavaScript identifier, such as BeautifierFunctionName returns.
QString TSourceFormatter::FormatScript(const QString& aFunctionName, const QString& aText,
                                       const QString& aValueId)
{
    // One tab per level and a line end at the end of the text (css_beautify reads
    // end_with_newline).
    return QStringLiteral("var options = {\"indent_size\": 1, \"end_with_newline\": true, "
                          "\"indent_char\": \"\\t\"};\nvar srcCode = ") +
           JsStringLiteral(aText) + QStringLiteral(";\nsrcCode = ") + aFunctionName +
           QStringLiteral("(srcCode, options);\ntessApp.SendStringValueToHostApp(") +
           JsStringLiteral(aValueId) + QStringLiteral(", srcCode);");
}

void TSourceFormatter::Format()
{
    const QString function = BeautifierFunctionName(FHandlers.LangType());
    if (function.isEmpty()) {
        FHandlers.ShowError(QStringLiteral("The JavaScript function name must be provided!"));
        return;
    }
    if (FEditor.GetReadOnly()) {
        FHandlers.ShowError(QStringLiteral("The file is opened read-only: its source code "
                                           "cannot be formatted."));
        return;
    }
    IBrowserJsEngine* engine = FHandlers.JsEngine ? FHandlers.JsEngine() : nullptr;
    if (!engine) {
        FHandlers.ShowError(QStringLiteral("Cannot format the source code: the script engine "
                                           "is not available."));
        return;
    }
    const QString valueId = engine->GenerateUniqueString();
    const qint64 revision = FHandlers.TextRevision();
    // The callbacks may run after this object is destroyed; the QPointer is null by then, so they
    // test it instead of capturing this.
    QPointer<TSourceFormatter> self(this);
    engine->ExecJsAndHandleReturnValue(
        FormatScript(function, FEditor.GetText(), valueId), valueId,
        [self, revision](const QString& aFormatted) {
            if (self)
                self->Apply(aFormatted, revision);
        },
        [self](const QString& aError) {
            if (!self)
                return;
            self->FHandlers.ShowError(QStringLiteral("Formatting the source code failed: ") +
                                      aError);
            emit self->Finished(false);
        });
}

void TSourceFormatter::Apply(const QString& aFormatted, qint64 aRevision)
{
    // Typed meanwhile: the keystrokes win, the format is dropped.
    if (aRevision != FHandlers.TextRevision() || FEditor.GetReadOnly()) {
        emit Finished(false);
        return;
    }
    // Compared and sent as UTF-8, because Scintilla counts the replacement in bytes: "é" is one
    // QChar but has a length of 2.
    const QByteArray bytes = aFormatted.toUtf8();
    if (bytes != FEditor.GetTextBytes()) {
        const int line = FEditor.GetCurrentLineNo();
        const int firstVisible = FEditor.GetFirstVisibleLine();
        FEditor.BeginUndoAction();
        // SCI_REPLACETARGET works on the target range, so that is set to the whole text first.
        FEditor.Call(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
        FEditor.CallWithText(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()), bytes);
        FEditor.EndUndoAction();
        const int target = std::min(line, FEditor.GetLineCount() - 1);
        FEditor.GotoLine(target);
        // Restored after GotoLine, which may scroll to show the caret.
        FEditor.SetFirstVisibleLine(firstVisible);
        FEditor.Call(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    }
    FHandlers.ShowTip(QStringLiteral("Source code's beautified. If you need, press [Ctrl + Z] "
                                     "to undo."));
    emit Finished(true);
}
