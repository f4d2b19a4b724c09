// The language processors: what gives an editor control the lexer, folding and colours of a
// file type that no editor frame of its own covers (JSON, the XML family). Every code editor
// frame asks the registry whenever its file name changes; the first processor that takes the
// extension sets the control up. UI thread only.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class TzoCodeEditor;

class ILangProc
{
public:
    virtual ~ILangProc() = default;
    virtual void SetEditorSyntaxHighlightColors(TzoCodeEditor& aEditor) const = 0;
    // Lexer, default style and folding properties.
    virtual void InitEditor(TzoCodeEditor& aEditor) const = 0;
    // aFileExt with or without its dot, in any case.
    virtual bool SupportsFileType(const QString& aFileExt) const = 0;

protected:
    ILangProc() = default;
    Q_DISABLE_COPY_MOVE(ILangProc)
};

class TLangProcMgr
{
public:
    // JSON first, then XML.
    static TLangProcMgr& Inst();

    void RegisterLangProcessor(std::unique_ptr<ILangProc> aLangProc);
    // The first processor in registration order that takes aFileExt sets aEditor up; false,
    // the control unchanged, when none does.
    bool ProcessEditor(TzoCodeEditor& aEditor, const QString& aFileExt) const;

private:
    std::vector<std::unique_ptr<ILangProc>> FProcList;
};

// ".json".
class TJsonLangProc final : public ILangProc
{
public:
    TJsonLangProc() = default;
    void SetEditorSyntaxHighlightColors(TzoCodeEditor& aEditor) const override;
    void InitEditor(TzoCodeEditor& aEditor) const override;
    bool SupportsFileType(const QString& aFileExt) const override;
};

// ".xml", ".xsd", ".dtd", ".xslt", ".xul" and the rest of the XML family.
class TXmlLangProc final : public ILangProc
{
public:
    TXmlLangProc() = default;
    void SetEditorSyntaxHighlightColors(TzoCodeEditor& aEditor) const override;
    void InitEditor(TzoCodeEditor& aEditor) const override;
    bool SupportsFileType(const QString& aFileExt) const override;
};
