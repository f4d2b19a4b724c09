#pragma once
// The change from one processed body of an editor's page to the next, as the content of one
// element: the page replaces that element's inner HTML instead of its whole body.
//
// Or, where the change lies among the body's own children, as the run of children between
// two that stand unchanged: the page replaces the nodes between them.
//
// A patch is made only where it is proven to give the page the same DOM as the whole new
// body: the processed texts differ only inside one element whose start tag and own end tag
// stand unchanged in both, and whose content a browser reads in the page exactly as on its
// own. The element, its ancestors and what comes before it are kept to ordinary containers
// and tidy markup (see the .cpp): where a browser's tree builder would reach past the
// element, move content across its edges or leave formatting open over it, there is no
// patch and the page takes the whole body.

#include "lang/DITag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TZoHtmlNode;
class TZoHtmlNodeList;

struct THtmlBodyPatch
{
    // The body the patch applies to, and the one it makes (TZoHtmlNodeList::BodySerial).
    std::int64_t BaseSerial = 0;
    std::int64_t Serial = 0;
    // The element whose content is replaced: its tessid and lower-case tag name.
    std::int64_t ElementId = 0;
    std::string TagName;
    std::string InnerHtml;
    // For a run of the body's children (ElementId is the body's then): the elements before
    // and after the run, which stay; InnerHtml replaces every node between them. 0 for an
    // element's whole content.
    std::int64_t AfterId = 0;
    std::int64_t BeforeId = 0;

    // The patch from aOld's processed page to aNew's (both parses of one editor's text,
    // aNew made with aOld as its previous parse); none when the change cannot be confined
    // to an element or a run of the body's children safely.
    static std::optional<THtmlBodyPatch> Make(const TZoHtmlNodeList& aOld,
                                              const TZoHtmlNodeList& aNew);

    // A tag piece's lower-case name, tag-name id and type, read from the list's store
    // without building its tag object (a patch looks at every piece of a large page).
    static std::string_view TagNameOf(const TZoHtmlNode& aNode);
    static std::uint32_t TagIdOf(const TZoHtmlNode& aNode);
    static TDITagType TagTypeOf(const TZoHtmlNode& aNode);
};
