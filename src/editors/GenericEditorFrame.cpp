/*
 * Gives an editor frame its font, white background, place in the parent and focus tracking, with
 * neutral answers for subclasses to override. The constructor connects to the application's focus
 * signal, and HandleFocusChanged turns each change into an enter call, an exit call or nothing. By
 * default no file is supported or loaded, nothing counts as modified and closing is allowed.
 */
#include "editors/GenericEditorFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QPalette>
#include <QVBoxLayout>

TfraGenericEditor::TfraGenericEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                                     const QString& aFileName)
    : TfraBase(aParent), FJsEnv(aJsEnv)
{
    Q_UNUSED(aFileName);
    setObjectName(QStringLiteral("fraGenericEditor"));
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // A child widget paints its Window colour only with this set; otherwise the parent shows
    // through.
    setAutoFillBackground(true);

    // Filling the parent: through its layout when it has one, else through one made here
    // that holds only this frame.
    if (aParent) {
        QLayout* layout = aParent->layout();
        if (!layout) {
            layout = new QVBoxLayout(aParent);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(this);
    }

    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, &TfraGenericEditor::HandleFocusChanged);
}

TfraGenericEditor::~TfraGenericEditor()
{
    // Focus can still move while the base classes destroy the child widgets, and the handler must
    // not run on a half-destroyed frame.
    disconnect(FFocusConnection);
    FJsEnv = nullptr;
}

bool TfraGenericEditor::IsFileSupported(const QString& aFile)
{
    Q_UNUSED(aFile);
    return false;
}

QString TfraGenericEditor::GetShortFileName() const
{
    // Virtual, so a subclass that overrides GetFileName gets its short name from here. A name
    // without a slash is returned whole, since -1 + 1 is 0.
    const QString name = GetFileName();
    return name.isEmpty() ? QString() : name.mid(name.lastIndexOf(u'/') + 1);
}

QString TfraGenericEditor::GetFileName() const
{
    return QString();
}

bool TfraGenericEditor::GetIsModified() const
{
    return false;
}

QString TfraGenericEditor::GetRemoteUrl() const
{
    return FRemoteUrl;
}

bool TfraGenericEditor::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                                     bool aStartParserThreadAndWait)
{
    Q_UNUSED(aFile);
    Q_UNUSED(aIsTemplateFile);
    Q_UNUSED(aReadOnly);
    Q_UNUSED(aStartParserThreadAndWait);
    return false;
}

bool TfraGenericEditor::LoadFromFileBytes(const QString& aFile, const QByteArray& /*aBytes*/,
                                          bool aReadOnly, bool aStartParserThreadAndWait)
{
    // Reaches the subclass's LoadFromFile with the bytes dropped, and never as a template file.
    return LoadFromFile(aFile, false, aReadOnly, aStartParserThreadAndWait);
}

bool TfraGenericEditor::QueryClose()
{
    return true;
}

void TfraGenericEditor::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TfraGenericEditor::SetRemoteUrl(const QString& aValue)
{
    if (aValue != FRemoteUrl)
        FRemoteUrl = aValue;
}

bool TfraGenericEditor::Close()
{
    return true;
}

void TfraGenericEditor::HandleFocusChanged(QWidget* aOld, QWidget* aNow)
{
    // Either widget is null when focus comes from or goes to nowhere in the application. The frame
    // is compared separately because isAncestorOf is false for the widget itself. A move between
    // two children leaves both flags true and calls neither hook.
    const bool wasInside = aOld && (aOld == this || isAncestorOf(aOld));
    const bool isInside = aNow && (aNow == this || isAncestorOf(aNow));
    if (isInside && !wasInside)
        EditorFrameEntered();
    else if (wasInside && !isInside)
        EditorFrameExited();
}
