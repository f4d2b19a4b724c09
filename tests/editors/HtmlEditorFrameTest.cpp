#include "editors/HtmlEditorFrame.h"

#include "FakeJsEngine.h"
#include "browser/FakeWorkSpace.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "foundation/ZoTask.h"
#include "interfaces/IAppFileMgr.h"
#include "interfaces/IEditorContentService.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "support/EditorFramesFixture.h"
#include "support/EditorTestServices.h"
#include "support/EventLoopTestHelpers.h"
#include "support/RecordingContentService.h"
#include "support/ServiceFileMgr.h"
#include "toolkit/ZoTransientTip.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records the events the HTML editor posts, in order.
class TEventLog final : public QObject
{
public:
    TEventLog()
    {
        TVaEventBus& bus = TVaEventBus::Default();
        bus.Subscribe<TEventHtmlEditorContentParsed>(this, [this](const auto& aEvent) {
            Parsed.push_back({aEvent.Sender(), aEvent.FilePath(), aEvent.IDForProcessBodyInnerHtml()});
        });
        bus.Subscribe<TEventHtmlCodeEditorJumpedToNewNode>(
            this, [this](const auto& aEvent) { Jumps.push_back(aEvent.NodeId()); });
    }
    ~TEventLog() override { TVaEventBus::Default().Unregister(this); }

    struct TParsed
    {
        QObject* Sender;
        QString FilePath;
        qint64 BodyId;
    };
    std::vector<TParsed> Parsed;
    std::vector<qint64> Jumps;
};

class HtmlEditorFrameTest : public TEditorFramesFixture<TfraHtmlEditor>
{
protected:
    // The editors' services: this fixture's content service, and file managers over it.
    TEditorServices Services()
    {
        TEditorServices services = WithProcessParts();
        services.ContentService = [this] { return &FService; };
        services.NewAppFileMgr = [this] { return std::make_unique<TServiceFileMgr>(FService); };
        services.Workspace = [this] { return FWorkspace; };
        return services;
    }

    QString WriteFile(const QString& aName, const QByteArray& aContent)
    {
        const QString path = FDir.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        return path;
    }

    // A shown editor with aContent loaded from a file, parsed once.
    TfraHtmlEditor& OpenPage(const QString& aName, const QByteArray& aContent)
    {
        auto editor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), Services());
        editor->resize(600, 400);
        editor->show();
        editor->SetNoticeSink([this](const QString& aText) { FNotices.append(aText); });
        EXPECT_TRUE(editor->LoadFromFile(WriteFile(aName, aContent), false, false, false));
        FEditors.push_back(std::move(editor));
        return *FEditors.back();
    }

    // Waits for the next content-parsed event of aEditor; false when none came.
    bool WaitForParsed(TfraHtmlEditor& aEditor, std::size_t aCount)
    {
        return WaitUntil([&] {
            std::size_t mine = 0;
            for (const auto& parsed : FLog.Parsed)
                mine += parsed.Sender == &aEditor;
            return mine >= aCount;
        });
    }
    qint64 LastBodyId() const { return FLog.Parsed.empty() ? -2 : FLog.Parsed.back().BodyId; }

    static void Type(TfraHtmlEditor& aEditor, int aCharPos, const QString& aText)
    {
        aEditor.Editor()->Goto_CharPos(aCharPos);
        aEditor.Editor()->ReplaceSel(aText);
    }

    TRecordingContentService FService;
    TEventLog FLog;
    QStringList FNotices;
    IWorkSpace* FWorkspace = nullptr;
};

// A workspace that finds the open editors by file name and records whose preview it was
// asked to show.
class TLocatingWorkSpace final : public TFakeWorkSpace
{
public:
    IGenericEditor* GetEditorByFileName(const QString& aFileName) const override
    {
        const auto found = Editors.find(aFileName);
        return found == Editors.end() ? nullptr : found->second;
    }
    void ActivateWebPreviewForCodeEditor(bool, IGenericEditor* aEditor) override
    {
        PreviewFor = aEditor;
    }

    std::map<QString, IGenericEditor*> Editors;
    IGenericEditor* PreviewFor = nullptr;
};

const QByteArray Page = "<html><head><title>A</title></head>\n"
                        "<body><p>one <b>two</b> three</p><br><div id=\"d\">x</div></body></html>";

} // namespace

TEST(HtmlEditorFrameFiles, ClaimsTheHtmlFamilyByExtensionInAnyLetterCase)
{
    EXPECT_EQ(TfraHtmlEditor::GetSupportedFiles(QStringLiteral(";")),
              QStringLiteral(".htm;.html;.xhtml;.php;.cshtml;.vbhtml;.aspx"));
    for (const char* name : {"/a/b.html", "/a/B.HTM", "/a/c.Php", "/x.aspx", "/x.xhtml"})
        EXPECT_TRUE(TfraHtmlEditor::IsFileSupported(QString::fromLatin1(name))) << name;
    for (const char* name : {"/a/b.css", "/a/html", "/a/b.html.txt", "/a/.htmlx"})
        EXPECT_FALSE(TfraHtmlEditor::IsFileSupported(QString::fromLatin1(name))) << name;
}

TEST_F(HtmlEditorFrameTest, EachParseTellsThePreviewWhetherItMaySwapTheBody)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), Page);
    // The first parse carries the body's id: there was no head to compare with.
    editor.TryStartParserThread(0);
    ASSERT_TRUE(WaitForParsed(editor, 1));
    EXPECT_EQ(LastBodyId(), editor.HashCode());
    EXPECT_EQ(FLog.Parsed.back().FilePath, editor.GetFileName());
    const TRecordingContentService::TEntry body = FService.Entry(editor.HashCode());
    EXPECT_TRUE(body.Raw.startsWith(QStringLiteral("<p tessid=\""))) << body.Raw.toStdString();
    EXPECT_TRUE(body.Path.isEmpty());
    // The page itself, raw and processed, under the editor id.
    const TRecordingContentService::TEntry page = FService.Entry(editor.GetEditorId());
    EXPECT_EQ(page.Raw, QString::fromUtf8(Page));
    EXPECT_TRUE(page.Processed.contains(QStringLiteral("tessid=")));

    // Typing in the body text: the body may be swapped.
    Type(editor, Page.indexOf("one"), QStringLiteral("zero "));
    ASSERT_TRUE(WaitForParsed(editor, 2));
    EXPECT_EQ(LastBodyId(), editor.HashCode());
    EXPECT_TRUE(FService.Entry(editor.HashCode()).Raw.contains(QStringLiteral("zero one")));

    // Changing the title: the page must reload.
    Type(editor, Page.indexOf("A</title>"), QStringLiteral("B"));
    ASSERT_TRUE(WaitForParsed(editor, 3));
    EXPECT_EQ(LastBodyId(), -1);
}

TEST_F(HtmlEditorFrameTest, APageWithoutABodyRegistersNoBodyButStillNamesIt)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("frag.html"), "<p>just a fragment</p>");
    editor.TryStartParserThread(0);
    ASSERT_TRUE(WaitForParsed(editor, 1));
    EXPECT_EQ(LastBodyId(), editor.HashCode());
    EXPECT_FALSE(FService.Has(editor.HashCode()));
}

TEST_F(HtmlEditorFrameTest, AClickInThePreviewPutsTheCaretOnTheElementsSource)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), Page);
    editor.TryStartParserThread(-1);
    const TZoHtmlNodeList* model = dynamic_cast<const TZoHtmlNodeList*>(editor.GetParsedAST());
    ASSERT_NE(model, nullptr);
    auto uidOf = [&](int aCharPos) { return editor.GetHtmlNodeAt(aCharPos)->UID; };
    const int p = Page.indexOf("<p>");
    const int br = Page.indexOf("<br>");
    TzoCodeEditor& control = *editor.Editor();

    // The third character of the paragraph's second text run (" three"): just after "t".
    ASSERT_TRUE(editor.LocateHtmlTagInCodeEditor(uidOf(p), false, false, 1, 2, false));
    EXPECT_EQ(control.GetCurrentPos_Char(), Page.indexOf(" three") + 3);
    // No character: the start tag is selected.
    ASSERT_TRUE(editor.LocateHtmlTagInCodeEditor(uidOf(p), false, false, 0, -1, false));
    EXPECT_EQ(control.GetSelectionStart_Char(), p);
    EXPECT_EQ(control.GetSelectionEnd_Char(), p + 3);
    // An element without an end tag: the caret before its "<".
    ASSERT_TRUE(editor.LocateHtmlTagInCodeEditor(uidOf(br), false, false, 0, -1, false));
    EXPECT_EQ(control.GetSelectionStart_Char(), br);
    EXPECT_EQ(control.GetCurrentPos_Char(), br);
    // An id the model does not know.
    EXPECT_FALSE(editor.LocateHtmlTagInCodeEditor(qint64(1) << 50, false, false, 0, -1, false));
}

TEST_F(HtmlEditorFrameTest, ALocateRequestIsForTheEditorOfItsPageOnly)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), Page);
    TfraHtmlEditor& other = OpenPage(QStringLiteral("other.html"), Page);
    editor.TryStartParserThread(-1);
    other.TryStartParserThread(-1);
    const qint64 div = editor.GetHtmlNodeAt(Page.indexOf("<div"))->UID;
    other.Editor()->Goto_CharPos(0);
    editor.Editor()->Goto_CharPos(0);
    ASSERT_TRUE(Settled());
    FLog.Jumps.clear();

    TVaEventBus& bus = TVaEventBus::Default();
    bus.Post(TEventUserWantToLocateHtmlInCodeEditor(nullptr, QString(), div, 0, -1));
    bus.Post(TEventUserWantToLocateHtmlInCodeEditor(
        nullptr, PathToFileUrl(editor.GetFileName(), false), div, 0, -1));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(editor.Editor()->GetSelectionStart_Char(), Page.indexOf("<div"));
    EXPECT_EQ(other.Editor()->GetCurrentPos_Char(), 0);
    // The caret moved because the preview asked: nothing is announced back to it.
    EXPECT_TRUE(FLog.Jumps.empty());
}

TEST_F(HtmlEditorFrameTest, AClickOnAnIncludedElementIsLocatedInItsOwnFilesEditor)
{
    TLocatingWorkSpace workspace;
    FWorkspace = &workspace;
    const QByteArray partText = "<p>one</p><p>two</p>";
    TfraHtmlEditor& part = OpenPage(QStringLiteral("part.php"), partText);
    part.TryStartParserThread(-1);
    TfraHtmlEditor& page =
        OpenPage(QStringLiteral("page.php"),
                 "<html><body><div><?php include('part.php'); ?></div></body></html>");
    page.TryStartParserThread(-1);
    workspace.Editors[part.GetFileName()] = &part;
    // The page reads the include as its editor publishes it, with the element ids in it.
    const qint64 two = part.GetHtmlNodeAt(partText.indexOf("<p>two"))->UID;
    const auto* pageModel = dynamic_cast<const TZoHtmlNodeList*>(page.GetParsedAST());
    ASSERT_NE(pageModel, nullptr);
    ASSERT_NE(pageModel->FindNodeByUID(two), nullptr);
    page.Editor()->Goto_CharPos(0);
    part.Editor()->Goto_CharPos(0);
    ASSERT_TRUE(Settled());

    TVaEventBus::Default().Post(TEventUserWantToLocateHtmlInCodeEditor(
        nullptr, PathToFileUrl(page.GetFileName(), false), two, 0, -1));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(part.Editor()->GetSelectionStart_Char(), partText.indexOf("<p>two"));
    EXPECT_EQ(page.Editor()->GetCurrentPos_Char(), 0);
    // The preview keeps showing the page, not the include.
    EXPECT_EQ(workspace.PreviewFor, static_cast<IGenericEditor*>(&page));
}

TEST_F(HtmlEditorFrameTest, ACaretMoveOntoAnotherVisibleElementIsAnnouncedOnce)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), Page);
    editor.TryStartParserThread(-1);
    ASSERT_TRUE(Settled());
    FLog.Jumps.clear();
    const qint64 b = editor.GetHtmlNodeAt(Page.indexOf("<b>"))->UID;
    const qint64 div = editor.GetHtmlNodeAt(Page.indexOf("<div"))->UID;

    editor.Editor()->Goto_CharPos(Page.indexOf("two") + 1);
    ASSERT_TRUE(Settled());
    editor.Editor()->Goto_CharPos(Page.indexOf("two") + 2);
    ASSERT_TRUE(Settled());
    editor.Editor()->Goto_CharPos(Page.indexOf("<title>") + 2); // inside head: not visible
    ASSERT_TRUE(Settled());
    editor.Editor()->Goto_CharPos(Page.indexOf(">x<") + 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(FLog.Jumps, (std::vector<qint64>{b, div}));
}

TEST_F(HtmlEditorFrameTest, AClickBeforeTheFirstParseAsksTheUserToClickAgain)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("slow.html"), Page);
    EXPECT_FALSE(editor.LocateHtmlTagInCodeEditor(qint64(1), true, false, 0, -1, true));
    EXPECT_EQ(FNotices, QStringList{QStringLiteral("slow.html is still being parsed, click again.")});
}

TEST_F(HtmlEditorFrameTest, APageKnowsTheFilesItLinksAndIncludes)
{
    QDir(FDir.path()).mkpath(QStringLiteral("css"));
    TfraHtmlEditor& editor = OpenPage(
        QStringLiteral("page.php"),
        "<html><head><link rel=\"stylesheet\" href=\"css/site.css\">"
        "<script src=\"app.js\"></script></head><body><div><?php include('part.php'); ?></div>"
        "</body></html>");
    int level = 0;
    EXPECT_FALSE(editor.IsReferencingFile(FDir.filePath(QStringLiteral("css/site.css")), level));
    EXPECT_EQ(level, -1); // nothing parsed yet
    editor.TryStartParserThread(-1);
    struct TCase
    {
        const char* File;
        bool Referenced;
    };
    for (const TCase& c : {TCase{"css/site.css", true}, TCase{"app.js", true},
                           TCase{"part.php", true}, TCase{"other.css", false}}) {
        level = 0;
        EXPECT_EQ(editor.IsReferencingFile(FDir.filePath(QString::fromLatin1(c.File)), level),
                  c.Referenced)
            << c.File;
        EXPECT_EQ(level >= 0, c.Referenced) << c.File;
    }
}

TEST_F(HtmlEditorFrameTest, PagesThatIncludeEachOtherFollowEachOthersEditsAndThenSettle)
{
    WriteFile(QStringLiteral("part.php"), "<b>part</b><?php include('page.php'); ?>");
    TfraHtmlEditor& page = OpenPage(QStringLiteral("page.php"),
                                    "<html><body><?php include('part.php'); ?></body></html>");
    TfraHtmlEditor& part =
        OpenPage(QStringLiteral("part.php"), "<b>part</b><?php include('page.php'); ?>");
    auto parsesOf = [&](const TfraHtmlEditor& aEditor) {
        return std::count_if(FLog.Parsed.begin(), FLog.Parsed.end(),
                             [&](const auto& aParsed) { return aParsed.Sender == &aEditor; });
    };
    ASSERT_TRUE(Settled());
    const auto pageParses = parsesOf(page);

    // The include's edit makes the page parse again with the unsaved text...
    Type(part, 3, QStringLiteral("new "));
    ASSERT_TRUE(WaitForParsed(page, std::size_t(pageParses + 1)));
    ASSERT_TRUE(WaitUntil([&] {
        return FService.Entry(page.GetEditorId()).Processed.contains(QStringLiteral("new part"));
    }));
    // ...and then the two pages stop answering each other: pages that kept answering would
    // never settle.
    ASSERT_TRUE(Settled());
    const auto settledPage = parsesOf(page);
    const auto settledPart = parsesOf(part);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(parsesOf(page), settledPage);
    EXPECT_EQ(parsesOf(part), settledPart);
}

TEST_F(HtmlEditorFrameTest, AnotherPagesResultNeverCancelsAParseThisPageOwes)
{
    TfraHtmlEditor& page = OpenPage(QStringLiteral("page.html"), Page);
    TfraHtmlEditor& other = OpenPage(QStringLiteral("other.html"), Page);
    page.TryStartParserThread(-1);
    other.TryStartParserThread(-1);
    ASSERT_TRUE(Settled());
    const std::size_t before = std::count_if(FLog.Parsed.begin(), FLog.Parsed.end(),
                                             [&](const auto& aParsed) { return aParsed.Sender == &page; });

    // An edit leaves a parse owed for the next turn; the other page, which this one does not
    // use, reports a result before that turn comes.
    Type(page, Page.indexOf("one"), QStringLiteral("zero "));
    TVaEventBus::Default().Post(
        TEventHtmlEditorContentParsed(&other, other.GetFileName(), other.HashCode()));
    EXPECT_TRUE(WaitForParsed(page, before + 1));
}

// Text-edit mode: the markup turns light grey and not bold, the page's plain text stays
// black; toggled off, every style is as it was. A rename through a file type with colours
// of its own (JSON) and back keeps the mode's look.
TEST_F(HtmlEditorFrameTest, TextEditModeDimsTheMarkupAndLeavesThePlainTextBlack)
{
    const QByteArray page = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 <p class=\"x\">plain &amp; "
                            "text</p><!-- c --><script>var a;</script>";
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), page);
    TzoCodeEditor& control = *editor.Editor();
    control.Colourise(0, -1);
    const QString text = control.GetText();
    // Character positions (one per code point) of a piece of each kind.
    const auto at = [&](const char* aPiece) {
        return int(text.left(text.indexOf(QString::fromUtf8(aPiece))).toUcs4().size());
    };
    const int plain = at("plain");
    const int markup[] = {at("p class") /*tag*/,     at("class") /*attribute*/,
                          at("\"x\"") /*value*/,    at("&amp;") /*entity*/,
                          at("</p>") /*end tag*/,    at("<!--") /*comment*/,
                          at("var") /*script word*/, at("a;") /*script name*/};
    const auto styleAt = [&](int aCharPos) {
        return control.GetStyleAt(control.CharPosToBytePos(aCharPos));
    };
    std::map<int, std::pair<QColor, bool>> normal;
    for (int pos : markup) {
        const int style = styleAt(pos);
        normal[pos] = {control.StyleGetFore(style), control.StyleGetBold(style)};
    }
    ASSERT_EQ(control.StyleGetFore(styleAt(at("p class"))), QColor(0x00, 0x66, 0x99));

    const QColor dim(0xD6, 0xD6, 0xD3);
    const auto expectDimmed = [&](const char* aWhen) {
        SCOPED_TRACE(aWhen);
        EXPECT_EQ(control.StyleGetFore(styleAt(plain)), QColor(Qt::black));
        for (int pos : markup) {
            EXPECT_EQ(control.StyleGetFore(styleAt(pos)), dim) << pos;
            EXPECT_FALSE(control.StyleGetBold(styleAt(pos))) << pos;
        }
    };
    editor.ToggleTextEditMode();
    expectDimmed("toggled on");

    editor.SetFileName(FDir.filePath(QStringLiteral("page.json")));
    ASSERT_NE(control.GetLexer(), int(QsciScintillaBase::SCLEX_HTML));
    editor.SetFileName(FDir.filePath(QStringLiteral("page.html")));
    ASSERT_EQ(control.GetLexer(), int(QsciScintillaBase::SCLEX_HTML));
    control.Colourise(0, -1);
    expectDimmed("renamed to .json and back");

    editor.ToggleTextEditMode();
    EXPECT_EQ(control.StyleGetFore(styleAt(plain)), QColor(Qt::black));
    for (int pos : markup) {
        EXPECT_EQ(control.StyleGetFore(styleAt(pos)), normal[pos].first) << pos;
        EXPECT_EQ(control.StyleGetBold(styleAt(pos)), normal[pos].second) << pos;
    }
    // The caret line and the matching-brace look stay through both switches.
    EXPECT_EQ(control.Call(QsciScintillaBase::SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(control.StyleGetFore(QsciScintillaBase::STYLE_BRACELIGHT), QColor(0xFF, 0x00, 0x00));
}

// Format Source Code on a page runs js-beautify's HTML function on the page's text, and its
// reply becomes the text.
TEST_F(HtmlEditorFrameTest, FormattingAPageRunsTheHtmlBeautifier)
{
    TFakeJsEngine engine;
    TfraHtmlEditor editor(nullptr, &engine, QString(), Services());
    EXPECT_EQ(editor.GetBeautifierFunctionName(), QStringLiteral("html_beautify"));
    editor.SetEditorText(QStringLiteral("<p><b>\u00e9</b></p>"), /*aEmptyUndoBuffer*/ true);
    editor.FormatSourceCode();
    ASSERT_EQ(engine.Requests.size(), 1u);
    const TFakeJsEngine::TRequest& request = engine.Requests.front();
    EXPECT_TRUE(request.Script.contains(QStringLiteral("srcCode = html_beautify(srcCode, options)")))
        << request.Script.toStdString();
    EXPECT_FALSE(request.Script.contains(QStringLiteral("css_beautify")));
    EXPECT_FALSE(request.Script.contains(QStringLiteral("js_beautify")));
    request.OnValue(QStringLiteral("<p>\n\t<b>\u00e9</b>\n</p>\n"));
    EXPECT_EQ(editor.Editor()->GetText(), QStringLiteral("<p>\n\t<b>\u00e9</b>\n</p>\n"));
    // The tip that says so is the test's to close.
    int tips = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* tip = qobject_cast<TZoTransientTip*>(widget)) {
            ++tips;
            delete tip;
        }
    EXPECT_EQ(tips, 1);
}

TEST_F(HtmlEditorFrameTest, AnEditInsideOneElementReachesThePreviewAsAPatchOfIt)
{
    std::vector<TVaBodyUpdate> updates;
    QObject receiver;
    TVaEventBus::Default().Subscribe<TEventHtmlEditorContentParsed>(
        &receiver, [&updates](const auto& aEvent) {
            if (const TVaBodyUpdate* update = aEvent.BodyUpdate())
                updates.push_back(*update);
        });
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("patch.html"), Page);
    editor.TryStartParserThread(0);
    ASSERT_TRUE(WaitForParsed(editor, 1));
    ASSERT_EQ(updates.size(), 1u);
    // The first body has nothing before it to be patched from.
    EXPECT_EQ(updates[0].PatchElementId, 0);
    EXPECT_EQ(QString::fromUtf8(updates[0].Body), FService.Entry(editor.HashCode()).Raw);

    Type(editor, Page.indexOf(">x</div>") + 1, QStringLiteral("é"));
    ASSERT_TRUE(WaitForParsed(editor, 2));
    ASSERT_EQ(updates.size(), 2u);
    const TVaBodyUpdate& typed = updates[1];
    EXPECT_EQ(typed.PatchBaseSerial, updates[0].Serial);
    EXPECT_NE(typed.Serial, updates[0].Serial);
    EXPECT_EQ(typed.PatchTagName, "div");
    EXPECT_EQ(QString::fromUtf8(typed.PatchInnerHtml), QStringLiteral("éx"));
    // The div kept its id, and so did the paragraph before it: the rest of the body reads
    // as before.
    const QByteArray div = "<div id=\"d\" tessid=\"" + QByteArray::number(typed.PatchElementId) + "\">";
    EXPECT_TRUE(updates[0].Body.contains(div + "x</div>"));
    EXPECT_TRUE(typed.Body.contains(div + "éx</div>"));
    const auto paragraph = [](const QByteArray& aBody) { return aBody.left(aBody.indexOf('>')); };
    EXPECT_EQ(paragraph(typed.Body), paragraph(updates[0].Body));
    TVaEventBus::Default().Unregister(&receiver);
}

namespace {

// What a model says of each piece, ids aside (each parse gives out ids of its own).
std::vector<std::string> PiecesOf(const TZoTokenList* aModel)
{
    std::vector<std::string> pieces;
    const auto* list = dynamic_cast<const TZoHtmlNodeList*>(aModel);
    if (!list)
        return pieces;
    for (int i = 0; i < list->Count(); ++i) {
        const TZoHtmlNode* node = list->Nodes(i);
        pieces.push_back(std::to_string(int(node->PieceType())) + " " +
                         std::to_string(node->PosStart) + "-" + std::to_string(node->PosEnd) +
                         " d" + std::to_string(node->DeepLevel()) + " " +
                         node->GetTagName(true) + " " + node->Content() +
                         (node->EndNode() ? " closed" : ""));
    }
    return pieces;
}

QString WithoutIds(QString aProcessed)
{
    return aProcessed.remove(QRegularExpression(QStringLiteral(" tessid=\"\\d+\"")));
}

} // namespace

// A parse fills the model its editor replaced the time before, nodes and all, instead of
// allocating a large page's worth of nodes again; what it makes reads as a fresh parse.
TEST_F(HtmlEditorFrameTest, AParseFillsTheModelTheParseBeforeItReplaced)
{
    TfraHtmlEditor& editor = OpenPage(QStringLiteral("page.html"), Page);
    editor.TryStartParserThread(-1);
    const TZoTokenList* first = editor.GetParsedAST();
    ASSERT_TRUE(first);
    const TZoToken* firstNode = first->Items(first->Count() - 1);

    Type(editor, Page.indexOf("one"), QStringLiteral("zero "));
    editor.TryStartParserThread(-1);
    ASSERT_NE(editor.GetParsedAST(), first);
    // The first model is given back on a worker once the second replaced it.
    ASSERT_TRUE(TZoTaskPool::Inst().WaitForDone(10000));

    // Shorter than before, with wide characters, a new element and an element gone.
    Type(editor, Page.indexOf("one"), QStringLiteral("é€😀 <i>i</i>"));
    const int dropFrom = editor.GetEditorText(false).indexOf(QStringLiteral("<br>"));
    editor.Editor()->SetSel_CharPos(dropFrom, dropFrom + 4, /*aEnsureLineVisible*/ false);
    editor.Editor()->ReplaceSel(QString());
    editor.TryStartParserThread(-1);
    const TZoTokenList* third = editor.GetParsedAST();
    ASSERT_EQ(third, first);
    bool reusedNode = false;
    for (const TZoToken* token : *third)
        reusedNode = reusedNode || token == firstNode;
    EXPECT_TRUE(reusedNode);
    const std::vector<std::string> reused = PiecesOf(third);
    const QString reusedProcessed = WithoutIds(FService.Entry(editor.GetEditorId()).Processed);
    const QString reusedBody = WithoutIds(FService.Entry(editor.HashCode()).Raw);

    editor.ForceParseSourceCode(); // a new list
    ASSERT_NE(editor.GetParsedAST(), first);
    EXPECT_EQ(reused, PiecesOf(editor.GetParsedAST()));
    const auto* fresh = dynamic_cast<const TZoHtmlNodeList*>(editor.GetParsedAST());
    EXPECT_EQ(reusedProcessed, WithoutIds(QString::fromStdString(fresh->ProcessedSourceCode)));
    EXPECT_EQ(reusedBody, WithoutIds(QString::fromStdString(fresh->ProcessedBodyInnerHtml)));
    EXPECT_TRUE(reusedBody.contains(QStringLiteral("<p>é€😀 <i>i</i>zero one")));
    // The page, its processed form and its body reached the service as the parse wrote
    // them, in UTF-8: nothing of a large page was converted on the way.
    EXPECT_TRUE(FService.Entry(editor.GetEditorId()).Utf8);
    EXPECT_TRUE(FService.Entry(editor.HashCode()).Utf8);
}
