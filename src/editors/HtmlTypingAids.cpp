#include "editors/HtmlTypingAids.h"

#include "editors/EditorTypeOver.h"
#include "editors/HtmlTagText.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoTask.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <string>

namespace {

// How far back "=" looks for the "<" of the tag it is typed in, and how far "</" reads on
// for the ">" of a tag it is typed in.
constexpr int TagLookBehindBytes = 16 * 1024;
constexpr int TagLookAheadBytes = 16 * 1024;
// More than any tag name a page writes.
constexpr int MaxNameBytes = 1024;
// Longer stretches typed since the last parse are read again (a paste, not typing).
constexpr int TypedStretchBytes = 64 * 1024;
// How far back "=" reads to tell code and comments from markup: pages far longer are read
// from that point, as if it were outside any tag.
constexpr int CodeLookBehindBytes = 4 * 1024 * 1024;

// The text's bytes aStart to aEnd, in place; valid until the text changes.
std::string_view ByteView(const TzoCodeEditor& aEditor, int aStart, int aEnd)
{
    if (aEnd <= aStart)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(
        aEditor.Call(QsciScintillaBase::SCI_GETRANGEPOINTER, aStart, aEnd - aStart));
    return bytes ? std::string_view(bytes, std::size_t(aEnd - aStart)) : std::string_view();
}

// The same bytes copied, without a copy of the whole text.
std::string ByteRange(const TzoCodeEditor& aEditor, int aStart, int aEnd)
{
    return std::string(ByteView(aEditor, aStart, aEnd));
}

bool IsAsciiLetter(char aChar)
{
    return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z');
}

// The name of the start tag at aByteStart of aText, as written.
std::string_view WrittenTagName(std::string_view aText, std::size_t aByteStart)
{
    std::size_t end = aByteStart + 1;
    while (end < aText.size() && aText[end] != ' ' && aText[end] != '\t' && aText[end] != '\n' &&
           aText[end] != '\r' && aText[end] != '\f' && aText[end] != '>' && aText[end] != '/')
        ++end;
    return aText.substr(aByteStart + 1, end - aByteStart - 1);
}

// The element "</" closes when typed after the character at aPos (1-based) of aModel's
// text, elements closed before it skipped; nullptr when there is none. Its own end tag may
// follow: "</" typed in front of it closes it there, as editors commonly do. "</" makes an
// end tag only in text (a title's included) or right after a piece's closing ">" (aAfterGt):
// inside a tag, a comment, or a script's or style sheet's code it closes nothing.
const TZoHtmlNode* OpenElementBefore(const TZoHtmlNodeList& aModel, int aPos, bool aAfterGt)
{
    const TZoHtmlNode* node = aModel.FindNodeByPos(aPos, {});
    if (!node)
        return nullptr;
    const TZoHtmlNode* element = nullptr;
    if (node->IsText() || node->PieceType() == ptTitle)
        element = node->Parent();
    else if (!aAfterGt || aPos != node->PosEnd - 1 || node->IsScript() || node->IsStyle())
        return nullptr;
    // Right after "<script>" or "<style>" is their code already.
    else if (node->IsHtmlTag() && node->IsStartTag() &&
             (node->GetTagId() == HtmlTagIdScript || node->GetTagId() == HtmlTagIdStyle))
        return nullptr;
    else if (node->IsHtmlTag() && node->IsStartTag())
        element = TZoHtmlNode::IsSelfClosingTag(node->GetTagName(true)) ? node->Parent() : node;
    else if (node->IsHtmlTag())
        element = node->StartNode() ? node->StartNode()->Parent() : node->Parent();
    else
        element = node->Parent();
    if (!element || !element->IsHtmlTag() || !element->IsStartTag() ||
        TZoHtmlNode::IsSelfClosingTag(element->GetTagName(true)))
        return nullptr;
    return element;
}

// The name, as written, of the element that "</" typed at byte aLtByte (character aLtChar)
// closes, read from aBefore: the text before "</", and after it up to the next ">". Any
// thread.
std::string ClosedElementName(const std::string& aFileName, const std::string& aBefore, int aLtByte,
                              int aLtChar)
{
    TZoHtmlNodeList parsed(true);
    std::string processed;
    TMyHtmlParser parser;
    if (!parser.ParseHtml(aFileName, aBefore, processed, &parsed))
        return {};
    const bool afterGt = aLtByte > 0 && aBefore[std::size_t(aLtByte) - 1] == '>';
    const TZoHtmlNode* element = OpenElementBefore(parsed, aLtChar, afterGt);
    return element ? std::string(WrittenTagName(aBefore, element->ByteStart())) : std::string();
}

} // namespace

THtmlTypingAids::THtmlTypingAids(TzoCodeEditor& aEditor, TEditorTypeOver& aTypeOver,
                                 THandlers aHandlers)
    : FEditor(aEditor), FTypeOver(aTypeOver), FHandlers(std::move(aHandlers))
{}

void THtmlTypingAids::TextModified(qint64 aRevisionBefore, int aModificationType, int aPosition,
                                   int aLength)
{
    const qint64 now = FHandlers.TextRevision();
    if ((aModificationType & QsciScintillaBase::SC_MOD_INSERTTEXT) == 0)
        FTypedRun = {};
    else if (FTypedRun.ToRevision == aRevisionBefore && FTypedRun.End == aPosition)
        FTypedRun = {FTypedRun.FromRevision, now, FTypedRun.Start, aPosition + aLength};
    else
        FTypedRun = {aRevisionBefore, now, aPosition, aPosition + aLength};
}

QString THtmlTypingAids::ElementClosedBy(int aLtByte, int aLtChar)
{
    TzoCodeEditor& editor = FEditor;
    // The installed model serves when what was typed since its parse, in one stretch, is
    // plain characters and then "</": text without "<" or ">" changes no element, and "</"
    // closes the element the stretch went into. The usual case: a pause, a few words, "</".
    const TZoHtmlNodeList* model = FHandlers.Model();
    if (model && FTypedRun.FromRevision == FHandlers.ModelRevision() &&
        FTypedRun.ToRevision == FHandlers.TextRevision() && FTypedRun.End == aLtByte + 2 &&
        FTypedRun.Start <= aLtByte && aLtByte - FTypedRun.Start <= TypedStretchBytes) {
        const int start = FTypedRun.Start;
        if (ByteRange(editor, start, aLtByte).find_first_of("<>") == std::string::npos) {
            const int startChar = start == aLtByte ? aLtChar : editor.BytePosToCharPos(start);
            const TZoHtmlNode* element = OpenElementBefore(
                *model, startChar, start > 0 && editor.GetCharAt(start - 1) == '>');
            if (!element)
                return {};
            // An element of an included file is named from a parse of this page alone, below.
            if (!element->ParentFile()) {
                const int from = int(element->ByteStart());
                const std::string tag =
                    ByteRange(editor, from, std::min(start, from + MaxNameBytes));
                const std::string_view name = WrittenTagName(tag, 0);
                return QString::fromUtf8(name.data(), qsizetype(name.size()));
            }
        }
    }
    // Otherwise the text before "</" is parsed, only as far as needed: what follows a
    // character never changes the element it is in, except that a tag cut at the caret
    // must be read to its ">".
    std::string before = ByteRange(editor, 0, aLtByte);
    const int restFrom = aLtByte + 2;
    const int restTo = std::min(editor.GetLength(), restFrom + TagLookAheadBytes);
    const std::string rest = ByteRange(editor, restFrom, restTo);
    const std::size_t gt = rest.find('>');
    before.append(rest, 0, gt == std::string::npos ? rest.size() : gt + 1);
    const std::string fileName = FHandlers.FileName().toStdString();
    if (aLtByte <= CloseTagOnWorkerBytes)
        return QString::fromStdString(ClosedElementName(fileName, before, aLtByte, aLtChar));

    // A long text is read on a worker, and the end tag goes in when it is found, unless
    // the user typed on or typed "</" again meanwhile: the keystrokes win.
    const qint64 generation = ++FCloseTagGeneration;
    const qint64 revision = FHandlers.TextRevision();
    const int caretByte = aLtByte + 2;
    ++FCloseTagTasks;
    auto work = [self = QPointer<THtmlTypingAids>(this), fileName, before = std::move(before),
                 aLtByte, aLtChar, generation, revision, caretByte](TZoTask&) {
        std::string name;
        RunGuarded(QStringLiteral("closing tag"),
                   [&] { name = ClosedElementName(fileName, before, aLtByte, aLtChar); });
        PostToReceiver(QCoreApplication::instance(), [self, name = QString::fromStdString(name),
                                                      generation, revision, caretByte] {
            if (!self)
                return;
            --self->FCloseTagTasks;
            TzoCodeEditor& control = self->FEditor;
            if (generation == self->FCloseTagGeneration &&
                revision == self->FHandlers.TextRevision() &&
                control.GetCurrentPos() == caretByte && control.GetSelectionEmpty())
                self->InsertClosingTag(name);
        });
    };
    TZoTaskPool::Inst().Start(TZoTask::Create(QStringLiteral("ClosingTag"), {}, std::move(work)));
    return {};
}

void THtmlTypingAids::InsertClosingTag(const QString& aName)
{
    if (aName.isEmpty())
        return;
    TzoCodeEditor& editor = FEditor;
    const int caret = editor.GetCurrentPos_Char();
    const QString closing = aName + u'>';
    editor.ReplaceSel(closing);
    const int after = caret + int(closing.toUcs4().size());
    editor.SetSel_CharPos(after, after, false);
    FTypeOver.AidWrote(closing, QString());
}

void THtmlTypingAids::CharAdded(int aChar)
{
    if (aChar != '/' && aChar != '=')
        return;
    TzoCodeEditor& editor = FEditor;
    const int caret = editor.GetCurrentPos_Char();
    const int caretByte = editor.GetCurrentPos();

    if (aChar == '/') {
        if (caret < 3 || caretByte < 2 || editor.GetCharAt(caretByte - 2) != '<' ||
            editor.GetCharAt(caretByte - 1) != '/')
            return;
        // The element is found in the text as it was before "</": the installed model may
        // be older than the last keystrokes, and "</" itself is no element's part yet.
        InsertClosingTag(ElementClosedBy(caretByte - 2, caret - 2));
        return;
    }

    // "=": the quotes go in only right after an attribute name of a start tag still open at
    // the caret, and not before a quote already there.
    if (caretByte < 1 || editor.GetCharAt(caretByte - 1) != '=')
        return;
    if (const int next = editor.GetCharAt(caretByte); next == '"' || next == '\'')
        return;
    // In a script's or style sheet's code, a comment or a server piece, "<" starts no tag
    // ("i<n; x=" is code). The page is read from its start, in place.
    const int scanFrom = std::max(0, caretByte - 1 - CodeLookBehindBytes);
    if (HtmlTagText::EndsInCodeOrComment(ByteView(editor, scanFrom, caretByte - 1)))
        return;
    const int lowest = std::max(0, caretByte - TagLookBehindBytes);
    const std::string behind = ByteRange(editor, lowest, caretByte);
    std::size_t lt = std::string::npos;
    for (std::size_t i = behind.size() - 1; i-- > 0;)
        if (behind[i] == '<' && IsAsciiLetter(behind[i + 1])) {
            lt = i;
            break;
        }
    if (lt == std::string::npos)
        return;
    const std::string_view tag = std::string_view(behind).substr(lt);
    const TTagAttrs attrs = HtmlTagText::ScanStartTag(tag);
    if (attrs.TagEnd != std::string_view::npos || attrs.Attrs.empty())
        return;
    const TTagAttrSpan& last = attrs.Attrs.back();
    if (!last.HasValue || last.Quote != 0 || last.ValueFrom != tag.size() ||
        last.NameTo == last.NameFrom)
        return;
    editor.ReplaceSel(QStringLiteral("\"\""));
    editor.SetSel_CharPos(caret + 1, caret + 1, false);
    FTypeOver.AidWrote(QStringLiteral("\""), QStringLiteral("\""));
}

bool THtmlTypingAids::KeyDown(const QKeyEvent& aEvent)
{
    // "'" typed between the double quotes "=" just added opens the value the user's way:
    // both quotes become single ones, the caret between them.
    TzoCodeEditor& editor = FEditor;
    if (aEvent.text() != QStringLiteral("'") || FTypeOver.PendingBehind() != QStringLiteral("\"") ||
        editor.GetCharAt(editor.GetCurrentPos()) != '"')
        return false;
    const int caret = editor.GetCurrentPos_Char();
    editor.SetSel_CharPos(caret - 1, caret + 1, false);
    editor.ReplaceSel(QStringLiteral("''"));
    editor.SetSel_CharPos(caret, caret, false);
    FTypeOver.AidWrote(QString(), QStringLiteral("'"));
    return true;
}

bool THtmlTypingAids::CommentDelimiterPair(const QString& aSelText, QString& aStart,
                                           QString& aEnd) const
{
    if (!aSelText.contains(QLatin1String("<!--"))) {
        aStart = QStringLiteral("<!--");
        aEnd = QStringLiteral("-->");
        return true;
    }
    if (QFileInfo(FHandlers.FileName())
            .suffix()
            .compare(QLatin1String("php"), Qt::CaseInsensitive) == 0) {
        aStart = QStringLiteral("<?php /*");
        aEnd = QStringLiteral("*/ ?>");
        return true;
    }
    const QString why = QStringLiteral(
        "The selection holds a comment already, and HTML comments cannot be nested.");
    FHandlers.Notice(why);
    return false;
}
