// A folder tree read into file-system objects, as one line of text to compare: the
// children's names in list order, folders ending in "/", subtrees in brackets:
// "css/[site.css] empty/ index.html".
#pragma once

#include "app/FileSysObj.h"

#include <QString>
#include <QStringList>

inline QString Shape(const TFileSysObj& aObj)
{
    QStringList parts;
    if (const TFileSysObjList* children = aObj.ChildList())
        for (const auto& child : *children) {
            QString part = child->GetName();
            if (child->IsFolder())
                part += u'/';
            if (child->HasChildren())
                part += u'[' + Shape(*child) + u']';
            parts.append(part);
        }
    return parts.join(u' ');
}
