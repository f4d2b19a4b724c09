// Where the templates of new files live: "Templates/<lang>/Default.<ext>" in the program's
// data folder, one folder per language ("text", "html", "css", "js"). The program ships a
// default template per language as a resource and copies it there when it is missing,
// never over one the user has edited. No user interface; any thread.
#pragma once

#include "lang/TessCommon.h"

#include <QString>

class TTemplateMgr
{
public:
    // aDataFolder + "Templates/" + the language's folder; aDataFolder + "Templates/" for an
    // undefined language.
    static QString GetRootFolderForLang(TZoLangType aLangType, const QString& aDataFolder);
    // That folder + "/Default" + the language's extension (none for undefined).
    static QString GetDefaultTemplateFile(TZoLangType aLangType, const QString& aDataFolder);
    // The same in the program's data folder.
    static QString GetRootFolderForLang(TZoLangType aLangType);
    static QString GetDefaultTemplateFile(TZoLangType aLangType);

    // The language's default template file, copied from the shipped one first when it is
    // missing (with ordinary permissions, so the user can edit it); empty when there is
    // none and it cannot be made.
    static QString EnsureDefaultTemplateFile(TZoLangType aLangType, const QString& aDataFolder);
};
