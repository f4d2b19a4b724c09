/*
 * Fills the folder pane's questions, file picker and notifications with the real dialogs.
 * ReadSetting, DefaultTemplateFile, OpenAnotherFolder and Shell are not set here and keep their
 * defaults.
 */
#include "app/FolderViewServices.h"

#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoUiUtils.h"

#include <QInputDialog>
#include <QLineEdit>

TFolderViewServices TFolderViewServices::ForProgram()
{
    TFolderViewServices services;
    services.Confirm = [](const QString& aText) { return ConfirmWarning(aText); };
    services.Notify = [](const QString& aText, int aType) {
        ShowNotificationMsg(aText, aType, 5000, /*aStacked*/ true);
    };
    // The incoming aAnswer is the text first shown. On Cancel getText returns a null string, which
    // replaces aAnswer too, so the result decides whether it may be used.
    services.InputText = [](QString& aAnswer, const QString& aCaption, const QString& aPrompt) {
        bool ok = false;
        aAnswer = QInputDialog::getText(GetMessageBoxMainForm(), aCaption, aPrompt,
                                        QLineEdit::Normal, aAnswer, &ok);
        return ok;
    };
    services.PickFilesToImport = [](QStringList& aFiles) {
        return ExecOpenFilesDialog(aFiles, QString(), QString(), /*aMultiSelect*/ true,
                                   /*aAllowNonExisting*/ false);
    };
    return services;
}
