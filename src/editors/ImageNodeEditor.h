// The node editor of an img start tag: "src" (with a chooser of the working folder's
// images) and "alt". Each change rewrites only those attributes' spans of the tag; other
// attributes, server pieces and spacing stay as written.
#pragma once

#include "editors/BaseNodeEditorForm.h"
#include "interfaces/TfrmBaseNodeEditorClass.h"
#include "toolkit/FileChooserForm.h"

#include <QPointer>

#include <functional>

class QLineEdit;

// What the image editor needs of the program.
struct TImageEditorServices
{
    // The site's working folder; empty when none is open.
    std::function<QString()> WorkingFolder;
    // Tells the user something went wrong (an error notification).
    std::function<void(const QString& aText)> Notify;
};

class THtmlImgNodeEditor final : public TfrmBaseNodeEditor, public IDropDownClient
{
    Q_OBJECT

public:
    THtmlImgNodeEditor(QWidget* aParent, TImageEditorServices aServices);
    ~THtmlImgNodeEditor() override;

    QString GetDocumentationUrl() const override;
    QLineEdit* SrcEdit() const { return FSrc; }
    QLineEdit* AltEdit() const { return FAlt; }
    // Drops the shared chooser down under "src" (Alt+Down or the edit's button).
    void OpenChooser();
    // The chooser, once this editor opened it.
    TfrmFileChooser* Chooser() const { return FChooser; }
    // A file chosen (absolute path): "src" becomes its path relative to the page.
    void AcceptChosenFile(const QString& aFile);
    void AcceptDropDownValue(TfrmBaseDropdown* aDropDown, const QString& aValue) override;

protected:
    void AssignEditingText(const QString& aText, const TZoToken* aToken) override;
    void BuildNewText() override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    const TImageEditorServices FServices;
    QLineEdit* FSrc;
    QLineEdit* FAlt;
    QString FPageFolder;
    QPointer<TfrmFileChooser> FChooser;
    bool FAssigning = false;
};

// The registry's kind for img start tags.
class THtmlImgNodeEditorClass final : public TfrmBaseNodeEditorClass
{
public:
    explicit THtmlImgNodeEditorClass(TImageEditorServices aServices)
        : FServices(std::move(aServices))
    {}
    bool IsNodeEditorClassForCurrentToken(ICodeEditor* aCodeEditor, TZoToken*& aTargetToken,
                                          TTextRange& aTargetRange) const override;
    TfrmBaseNodeEditor* Create(QWidget* aParent) const override;

private:
    const TImageEditorServices FServices;
};
