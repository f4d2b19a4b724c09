#pragma once
// The HTML parse behind the live preview: reads a page piece by piece, builds the element
// model, and writes the processed HTML the preview shows, in which every start tag and
// empty-element tag carries its element id as the attribute tessid.
//
// One instance serves one editor's parses one after another (not concurrently): it keeps
// its reader, writer and stacks between parses so that a re-parse allocates little.

#include "lang/DIHtmlParser.h"
#include "lang/DIHtmlWriterPlugin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IFileTextSource;
class TTessIdBlock;
class TZoHtmlNode;
class TZoHtmlNodeList;

class TMyHtmlParser
{
public:
    // An included file larger than this is not followed (the editor does not parse texts
    // of 2 MiB or more either).
    static constexpr std::size_t MaxIncludeBytes = 2 * 1024 * 1024 - 1;
    // Files included through more than this many levels are not followed.
    static constexpr int MaxIncludeDepth = 16;

    TMyHtmlParser();
    ~TMyHtmlParser();
    TMyHtmlParser(const TMyHtmlParser&) = delete;
    TMyHtmlParser& operator=(const TMyHtmlParser&) = delete;

    // Parses aSrcCode, the text of the file aFileName (an absolute path, or empty for a
    // text without a file: its relative includes are then not followed). Adds one node per
    // piece to aNodeList when it is not null (a list that held an earlier parse is cleared
    // for reuse first) and fills its ProcessedBodyInnerHtml and ProcessedBeforeBody;
    // returns the processed HTML in aParsedHtml (the caller moves it
    // into the list's ProcessedSourceCode when it keeps it there). aParentFileNode is null for
    // an editor's own text. aCancel is polled before every piece; aFileSource supplies
    // included files (null: includes are not followed). True when the whole text was read;
    // false when cancelled, and aParsedHtml is then empty.
    // aPrevious, the last parse of the same editor's text (not aNodeList itself), lends its
    // ids to the elements of the text that did not change (TTessIdCarryOver); without it
    // every element gets a fresh id.
    bool ParseHtml(std::string_view aFileName, std::string_view aSrcCode, std::string& aParsedHtml,
                   TZoHtmlNodeList* aNodeList, TZoHtmlNode* aParentFileNode = nullptr,
                   const std::atomic<bool>* aCancel = nullptr,
                   IFileTextSource* aFileSource = nullptr,
                   const TZoHtmlNodeList* aPrevious = nullptr);

    // The outer HTML (start tag to end tag) or inner HTML of the last closed element with
    // tag id aTagTypeId in aRawSource; empty when there is none. True when one was found.
    static bool ExtractHtmlTag(std::string_view aRawSource, std::string& aHtmlTag,
                               std::uint32_t aTagTypeId, bool aExtractInnerHtml);

    // The next element id of the process: 1, 2, 3, ... from any thread.
    static std::int64_t TakeNewTessId();

    // The file name of the first include('...') in a PHP piece's content; empty when none.
    static std::string ExtractIncludeFileName(std::string_view aPhpContent);

private:
    struct TLevel;
    struct TParse;

    bool ParseLevel(TParse& aParse, int aDepth, std::string_view aFileName,
                    std::string_view aSrcCode, TZoHtmlNode* aParentFileNode);
    // Writes an included file's processed HTML for the PHP piece the level's reader is on.
    // False only when the parse was cancelled.
    bool FollowInclude(TParse& aParse, int aDepth, std::string_view aFileName,
                       TZoHtmlNode* aPhpNode, const std::string& aIncludeName);

    std::vector<std::unique_ptr<TLevel>> FLevels; // one per include depth, reused
    TDIHtmlWriterPlugin FWriter;
};
