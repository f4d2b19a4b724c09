/*
 * Picks a language setup for an editor control by file extension. ProcessEditor asks the
 * processors in turn, and the first that accepts runs its InitEditor and then its colour step.
 * Both built-in processors do all their styling in InitEditor.
 */
#include "editors/LangProcMgr.h"

#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"

#include <QStringList>

namespace {

QString NormalizedExt(const QString& aFileExt)
{
    // "XML" and ".xml" both become ".xml"; an empty extension becomes ".", which neither built-in
    // processor accepts.
    const QString ext = aFileExt.toLower();
    return ext.startsWith(u'.') ? ext : u'.' + ext;
}

} // namespace

TLangProcMgr& TLangProcMgr::Inst()
{
    // Built on the first call and shared from then on; processors registered later are asked after
    // these two.
    static TLangProcMgr manager = [] {
        TLangProcMgr made;
        made.RegisterLangProcessor(std::make_unique<TJsonLangProc>());
        made.RegisterLangProcessor(std::make_unique<TXmlLangProc>());
        return made;
    }();
    return manager;
}

void TLangProcMgr::RegisterLangProcessor(std::unique_ptr<ILangProc> aLangProc)
{
    // Takes ownership. The pointer must not be null, as ProcessEditor dereferences it untested.
    FProcList.push_back(std::move(aLangProc));
}

bool TLangProcMgr::ProcessEditor(TzoCodeEditor& aEditor, const QString& aFileExt) const
{
    for (const auto& proc : FProcList)
        if (proc->SupportsFileType(aFileExt)) {
            // Setup goes before colours, so a processor with its own colour step can build on the
            // styles set here.
            proc->InitEditor(aEditor);
            proc->SetEditorSyntaxHighlightColors(aEditor);
            return true;
        }
    return false;
}

// The landed style sets choose lexer, folding and colours in one step over a clean slate;
// the colours are part of it.
void TJsonLangProc::SetEditorSyntaxHighlightColors(TzoCodeEditor&) const {}

void TJsonLangProc::InitEditor(TzoCodeEditor& aEditor) const
{
    SetupLanguageStyling(aEditor, TzoEditorLanguage::Json);
}

bool TJsonLangProc::SupportsFileType(const QString& aFileExt) const
{
    return NormalizedExt(aFileExt) == QLatin1String(".json");
}

void TXmlLangProc::SetEditorSyntaxHighlightColors(TzoCodeEditor&) const {}

void TXmlLangProc::InitEditor(TzoCodeEditor& aEditor) const
{
    SetupLanguageStyling(aEditor, TzoEditorLanguage::Xml);
}

bool TXmlLangProc::SupportsFileType(const QString& aFileExt) const
{
    // Compared with the normalized extension, so a new entry needs lower case and a leading dot.
    static const QStringList extensions = {
        QStringLiteral(".xml"),  QStringLiteral(".xsd"),  QStringLiteral(".dtd"),
        QStringLiteral(".dsd"),  QStringLiteral(".opml"), QStringLiteral(".xslt"),
        QStringLiteral(".xaml"), QStringLiteral(".xcal"), QStringLiteral(".xmi"),
        QStringLiteral(".xul"),  QStringLiteral(".epub"), QStringLiteral(".mathml"),
        QStringLiteral(".sgml"), QStringLiteral(".oml"),  QStringLiteral(".dbk")};
    return extensions.contains(NormalizedExt(aFileExt));
}
