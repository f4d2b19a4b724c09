/*
 * Copies a parser's patch into the update field by field, its std::string texts becoming byte
 * arrays with the same bytes.
 */
#include "foundation/VaBodyUpdate.h"

#include "lang/HtmlBodyPatch.h"

void TVaBodyUpdate::SetPatch(const THtmlBodyPatch& aPatch)
{
    PatchBaseSerial = aPatch.BaseSerial;
    PatchElementId = aPatch.ElementId;
    PatchTagName = QByteArray::fromStdString(aPatch.TagName);
    PatchInnerHtml = QByteArray::fromStdString(aPatch.InnerHtml);
    PatchAfterId = aPatch.AfterId;
    PatchBeforeId = aPatch.BeforeId;
}
