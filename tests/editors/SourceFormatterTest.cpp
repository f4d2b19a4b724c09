// Format Source Code never loses text: the reply replaces the text as one undo step, typing
// during a format wins, failures change nothing, and replies for a closed editor do nothing.
#include "FakeJsEngine.h"

#include "editors/JavaScriptEditorFrame.h"
#include "editors/SourceFormatter.h"
#include "editors/TextEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/JsStringLiteral.h"
#include "support/EventLoopTestHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Picks the format request out of those the engine has collected, since the same editor also asks
// for outlines.
const QString Beautify = QStringLiteral("js_beautify(");

void Append(TzoCodeEditor& aEditor, const QString& aText)
{
    // The message takes its length in bytes, not in QString units: "é" is one unit but two bytes,
    // so passing aText.size() would cut the text short.
    const QByteArray bytes = aText.toUtf8();
    aEditor.CallWithText(QsciScintillaBase::SCI_APPENDTEXT, long(bytes.size()), bytes);
}

// A script editor with a text loaded as from disk: unmodified, no undo history.
struct TFormatFixture
{
    // The engine and Errors are declared before Frame and so are destroyed after it: the frame
    // holds a pointer to the one and its ShowError callback writes to the other.
    TFakeJsEngine Engine;
    QStringList Errors;
    std::unique_ptr<TfraJavaScriptEditor> Frame;

    explicit TFormatFixture(const QString& aText)
    {
        TEditorServices services;
        services.ShowError = [this](const QString& aMessage) { Errors << aMessage; };
        Frame = std::make_unique<TfraJavaScriptEditor>(nullptr, &Engine, U("a.js"), services);
        Frame->SetEditorText(aText, /*aEmptyUndoBuffer*/ true);
    }
    TzoCodeEditor& Editor() { return *Frame->Editor(); }
    // Comparing bytes rather than decoded text also catches a changed line ending or encoding.
    QByteArray Bytes() { return Editor().GetTextBytes(); }
};

} // namespace

TEST(SourceFormatter, TheTextSentIsTheCurrentTextExactly)
{
    // Covers the empty text, quotes, backslashes and control characters, characters of two to four
    // UTF-8 bytes, the two Unicode line separators, and a high and a low surrogate kept apart by a
    // letter.
    const QString texts[] = {U(""), U("a\"b\\c\r\nd\te\x01"), U("é € 😀 \u2028\u2029"),
                             QString(QChar(0xD800)) + U("x") + QString(QChar(0xDC00))};
    for (const QString& text : texts) {
        const QString literal = JsStringLiteral(text);
        // Valid JSON, so a valid script literal; the lone surrogates come back as escapes.
        QJsonParseError error;
        const QJsonDocument doc =
            QJsonDocument::fromJson((U("[") + literal + U("]")).toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
        // A lone surrogate has no UTF-8 form to compare, so that text is judged by the escape in
        // its literal. The emoji is the pair D83D DE00, which does not contain D800, so its text
        // takes the exact comparison.
        if (!text.contains(QChar(0xD800)))
            EXPECT_EQ(doc.array().at(0).toString(), text);
        else
            EXPECT_TRUE(literal.contains(U("\\ud800"))) << literal.toStdString();
    }

    // The newest keystrokes are in the script, not only what was published.
    TFormatFixture f(U("var a;"));
    // No events are processed between this append and the format call, so the script can only be
    // right if the text is read from the control itself.
    Append(f.Editor(), U("\nvar b;"));
    f.Frame->FormatSourceCode();
    const TFakeJsEngine::TRequest request = f.Engine.Take(Beautify);
    EXPECT_TRUE(request.Script.contains(JsStringLiteral(U("var a;\nvar b;"))));
    // The script returns its result under the id of this very request, which ties the reply to its
    // callback.
    EXPECT_TRUE(request.Script.contains(U("tessApp.SendStringValueToHostApp(\"") + request.ValueId +
                                        U("\", srcCode)")));
}

TEST(SourceFormatter, OneUndoRestoresTheExactBytesAndTheCaretKeepsItsLine)
{
    // The line ends are CRLF here but LF in the reply, so an undo that restored only the visible
    // characters would fail the byte comparison.
    const QString original = U("é{€;\r\n😀 x:1}\r\nline3\r\nline4");
    TFormatFixture f(original);
    const QByteArray before = f.Bytes();
    f.Editor().GotoLine(2);
    std::vector<bool> finished;
    QObject::connect(&f.Frame->Formatter(), &TSourceFormatter::Finished,
                     [&finished](bool aApplied) { finished.push_back(aApplied); });
    f.Frame->FormatSourceCode();
    TFakeJsEngine::TRequest request = f.Engine.Take(Beautify);
    ASSERT_TRUE(request.OnValue);
    request.OnValue(U("é {\n\t€;\n\t😀 x: 1\n}\nline3\nline4\n"));
    // The reply is applied inside the OnValue call: Finished has been emitted once with no event
    // loop run in between.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0]);
    EXPECT_EQ(f.Editor().GetText(), U("é {\n\t€;\n\t😀 x: 1\n}\nline3\nline4\n"));
    // The caret keeps its line number, not the text it stood on: "line3" moves from the third line
    // to the fifth.
    EXPECT_EQ(f.Editor().GetCurrentLineNo(), 2);
    EXPECT_TRUE(f.Frame->GetIsModified());

    f.Frame->Undo();
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_FALSE(f.Frame->GetIsModified());
    // Nothing is left after a single undo, which shows that the replacement was one step and not a
    // deletion followed by an insertion.
    EXPECT_FALSE(f.Frame->CanUndo());
    EXPECT_TRUE(f.Errors.isEmpty());
}

// Each row leaves text, undo history and modified flag as they were.
TEST(SourceFormatter, NothingChangesWhenTheFormatCannotApply)
{
    enum TOutcome
    {
        Identical,
        TypedMeanwhile,
        Throws,
        ReadOnly,
        ClosedEditor
    };
    for (TOutcome outcome : {Identical, TypedMeanwhile, Throws, ReadOnly, ClosedEditor}) {
        SCOPED_TRACE(int(outcome));
        TFormatFixture f(U("var a = 1;\n"));
        if (outcome == TypedMeanwhile) {
            Append(f.Editor(), U("x"));
            // Drops the undo step of the "x", so that an undo available at the end can only come
            // from the "y" typed during the format.
            f.Editor().EmptyUndoBuffer();
        }
        if (outcome == ReadOnly)
            f.Editor().SetReadOnly(true);
        const QByteArray before = f.Bytes();
        const bool modifiedBefore = f.Frame->GetIsModified();
        f.Frame->FormatSourceCode();
        TFakeJsEngine::TRequest request = f.Engine.Take(Beautify);
        if (outcome == ReadOnly) {
            // A read-only editor reports an error at once and sends no script, so the request
            // taken is an empty one without callbacks.
            EXPECT_FALSE(request.OnValue);
            EXPECT_EQ(f.Errors.size(), 1);
        } else {
            ASSERT_TRUE(request.OnValue);
            switch (outcome) {
            case Identical:
                // A reply equal to the text must not add an undo step or set the modified flag.
                request.OnValue(QString::fromUtf8(before));
                break;
            case TypedMeanwhile:
                // Typed after the script was sent: the reply belongs to an older text and is
                // dropped, leaving "var a = 1;\nxy".
                Append(f.Editor(), U("y"));
                request.OnValue(U("formatted"));
                break;
            case Throws:
                request.OnFailed(U("beautifier broke"));
                ASSERT_EQ(f.Errors.size(), 1);
                EXPECT_TRUE(f.Errors[0].contains(U("beautifier broke")));
                break;
            case ClosedEditor:
                // Both callbacks must do nothing once the frame is gone. The continue then goes to
                // the next outcome, as the checks below the switch would use the deleted frame.
                f.Frame.reset();
                request.OnValue(U("formatted"));
                request.OnFailed(U("late"));
                continue;
            default:
                break;
            }
        }
        const QByteArray expected = outcome == TypedMeanwhile ? before + "y" : before;
        EXPECT_EQ(f.Bytes(), expected);
        EXPECT_EQ(f.Frame->CanUndo(), outcome == TypedMeanwhile);
        EXPECT_EQ(f.Frame->GetIsModified(), modifiedBefore || outcome == TypedMeanwhile);
    }
}

TEST(SourceFormatter, APlainTextEditorHasNoBeautifier)
{
    TFakeJsEngine engine;
    QStringList errors;
    TEditorServices services;
    services.ShowError = [&errors](const QString& aMessage) { errors << aMessage; };
    TfraTextEditor text(nullptr, &engine, U("notes.txt"), services);
    text.SetEditorText(U("plain"), true);
    text.FormatSourceCode();
    // The error comes before anything reaches the engine, so there is no reply to wait for and the
    // text stays as it was.
    EXPECT_TRUE(engine.Requests.empty());
    EXPECT_EQ(errors, QStringList{U("The JavaScript function name must be provided!")});
    EXPECT_EQ(text.GetEditorText(false), U("plain"));
}
