/*
 * Lets the user edit the src and alt of the img start tag at the caret in a two-field form. The
 * editor class recognises the tag and reports its range. The form then reads both values from the
 * tag's text, and a change the user makes in either field goes to ApplyChange. The new text is
 * rebuilt from the original tag through HtmlTagText, so the rest of the tag stays as written. A
 * file picked in the chooser is put into the src field and so takes the same path as typed text.
 */
#include "editors/ImageNodeEditor.h"

#include "editors/HtmlTagText.h"
#include "interfaces/ICodeEditor.h"
#include "lang/TessCommon.h"
#include "lang/ZoHtmlNode.h"
#include "toolkit/EditControlKeyboardEnhancer.h"
#include "toolkit/FileChooserForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QUrl>

THtmlImgNodeEditor::THtmlImgNodeEditor(QWidget* aParent, TImageEditorServices aServices)
    : TfrmBaseNodeEditor(aParent), FServices(std::move(aServices)), FSrc(new QLineEdit(this)),
      FAlt(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Image Editor"));
    auto* form = new QFormLayout(this);
    FSrc->setPlaceholderText(QStringLiteral("Press [Alt + Down]"));
    FSrc->setMinimumWidth(360);
    QAction* drop =
        FSrc->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &THtmlImgNodeEditor::OpenChooser);
    form->addRow(QStringLiteral("\"Src\" attribute (the path to a local or remote image file)"),
                 FSrc);
    form->addRow(
        QStringLiteral("\"Alt\" attribute (the description to display if image loading is failed)"),
        FAlt);
    for (QLineEdit* edit : {FSrc, FAlt}) {
        edit->installEventFilter(this);
        new TEditControlKeyboardEnhancer(edit, this);
        // textChanged also fires for setText, so FAssigning tells a field being loaded from one
        // the user changed.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!FAssigning)
                ApplyChange(false, QString());
        });
    }
}

THtmlImgNodeEditor::~THtmlImgNodeEditor()
{
    // The chooser is a shared instance that this editor does not own, so it is hidden here, not
    // deleted.
    if (FChooser)
        FChooser->hide();
}

QString THtmlImgNodeEditor::GetDocumentationUrl() const
{
    return QStringLiteral("https://developer.mozilla.org/en-US/docs/Web/HTML/Element/img");
}

void THtmlImgNodeEditor::AssignEditingText(const QString& aText, const TZoToken* aToken)
{
    TfrmBaseNodeEditor::AssignEditingText(aText, aToken);
    const auto* node = dynamic_cast<const TZoHtmlNode*>(aToken);
    // Stays empty when the token is no HTML node; src paths are then neither resolved nor made
    // relative.
    FPageFolder =
        node ? QFileInfo(QString::fromStdString(node->FileName)).absolutePath() : QString();
    const std::string tag = aText.toStdString();
    // Without the flag, setting src would apply a change while alt still held its previous text.
    FAssigning = true;
    FSrc->setText(
        QString::fromStdString(HtmlTagText::AttrValue(tag, "src").value_or(std::string())));
    FAlt->setText(
        QString::fromStdString(HtmlTagText::AttrValue(tag, "alt").value_or(std::string())));
    FAssigning = false;
    FSrc->setCursorPosition(int(FSrc->text().size()));
}

void THtmlImgNodeEditor::BuildNewText()
{
    // From the tag as it was, each time: the fields say what the two attributes are now.
    std::string tag = FOriginalText.toStdString();
    // Each edit's offsets fit only the text it was computed from, so alt is looked up in the
    // result of the src edit. With src "b.png" and alt "Logo", <img src="a.png"> becomes <img
    // src="b.png">, then <img src="b.png" alt="Logo">. A cleared field removes its attribute.
    for (const auto& [name, edit] :
         {std::pair<const char*, QLineEdit*>{"src", FSrc}, {"alt", FAlt}})
        if (const auto change = HtmlTagText::SetAttrEdit(tag, name, edit->text().toStdString()))
            tag = HtmlTagText::Apply(tag, *change);
    FNewText = QString::fromStdString(tag);
}

void THtmlImgNodeEditor::OpenChooser()
{
    const QString folder = FServices.WorkingFolder ? FServices.WorkingFolder() : QString();
    if (folder.isEmpty()) {
        const QString text = QString::fromStdString(
            GetLangString("lngOpenSiteWorkingFolderFirst",
                          "Please open the website's local working folder first!"));
        if (FServices.Notify)
            FServices.Notify(text);
        return;
    }
    // For a page in /site/blog, the src "../img/a%20b.png" is decoded and resolved to "/site/img/a
    // b.png".
    FChooser = &TfrmFileChooser::Instance();
    // The current src, as the file it names, is selected when listed.
    const QString current =
        FSrc->text().isEmpty() || FPageFolder.isEmpty()
            ? QString()
            : QDir::cleanPath(
                  QDir(FPageFolder).filePath(QUrl::fromPercentEncoding(FSrc->text().toUtf8())));
    FChooser->DropDown(FSrc, true, current);
    FChooser->LoadFilesFromFolder(folder, QStringLiteral("/"), FileChooserListing::ImageMasks());
}

void THtmlImgNodeEditor::AcceptDropDownValue(TfrmBaseDropdown* /*aDropDown*/, const QString& aValue)
{
    AcceptChosenFile(aValue);
}

void THtmlImgNodeEditor::AcceptChosenFile(const QString& aFile)
{
    // FAssigning is false here, so a new path is applied at once through textChanged.
    FSrc->setText(FPageFolder.isEmpty() ? aFile
                                        : FileChooserListing::RelativeSrc(FPageFolder, aFile));
    FSrc->setCursorPosition(int(FSrc->text().size()));
}

bool THtmlImgNodeEditor::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        // Alt must be the only modifier. The key works in the alt field too, but the chosen file
        // still goes to src.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier &&
            (aWatched == FSrc || aWatched == FAlt)) {
            OpenChooser();
            return true;
        }
    }
    return TfrmBaseNodeEditor::eventFilter(aWatched, aEvent);
}

bool THtmlImgNodeEditorClass::IsNodeEditorClassForCurrentToken(ICodeEditor* aCodeEditor,
                                                               TZoToken*& aTargetToken,
                                                               TTextRange& aTargetRange) const
{
    if (!aCodeEditor)
        return false;
    const auto* node = dynamic_cast<const TZoHtmlNode*>(aCodeEditor->GetTokenAtCaret());
    // A null token fails the cast and ends here as well. The output arguments are written only
    // once every check has passed.
    if (!node || !node->IsHtmlTag() || !node->IsStartTag() || node->GetTagName(true) != "img")
        return false;
    aTargetToken = const_cast<TZoHtmlNode*>(node);
    aTargetRange.StartPos = node->PosStart;
    aTargetRange.EndPos = node->PosEnd;
    return true;
}

TfrmBaseNodeEditor* THtmlImgNodeEditorClass::Create(QWidget* aParent) const
{
    // The services are copied, so each editor has its own set.
    return new THtmlImgNodeEditor(aParent, FServices);
}
