#pragma once
// Where the HTML parser gets the text of a file that a page includes (a PHP include): the
// application's file manager implements it with the open editor's unsaved text, the
// editor-content service or the file on disk.

#include <optional>
#include <string>

class IFileTextSource
{
public:
    virtual ~IFileTextSource() = default;

    // The UTF-8 text of the file at aFilePath (absolute and canonical); nullopt when it
    // cannot be read. aThreadSafe is true when the caller runs on a parse task rather than
    // the UI thread; with aGetProcessedCode the processed text is preferred where one is
    // known (its tessids then survive the parse). Implementations serialise their own calls.
    virtual std::optional<std::string> GetFileTextContent(const std::string& aFilePath,
                                                          bool aThreadSafe,
                                                          bool aGetProcessedCode) = 0;

protected:
    IFileTextSource() = default;
    IFileTextSource(const IFileTextSource&) = delete;
    IFileTextSource& operator=(const IFileTextSource&) = delete;
};
