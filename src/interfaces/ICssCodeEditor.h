#pragma once

#include "interfaces/ICodeEditor.h"

#include <QString>
#include <QtGlobal>

class TCSSInfoItem;

// A style sheet's editor, as the main window asks it where a rule of the CSS inspector lives.
// UI thread only.
class ICssCodeEditor : public virtual ICodeEditor
{
public:
    ~ICssCodeEditor() override = default;

    // Selectors compare normalised and ignoring case; an empty aAttrName matches any rule
    // of the selector, an empty aAttrValue any value of the property.
    virtual bool ContainsStyle(const QString& aSelector, const QString& aAttrName,
                               const QString& aAttrValue, const QString& aMedia) const = 0;
    // The editor keeps its own copy, located after its next parse; nullptr drops the pending one.
    virtual void SetClonedPendingCssStyleToLocate(const TCSSInfoItem* aValue) = 0;

protected:
    ICssCodeEditor() = default;
    Q_DISABLE_COPY_MOVE(ICssCodeEditor)
};
