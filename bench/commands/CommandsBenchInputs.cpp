/*
 * Holds one fixed table of typed queries paired with command ids, and derives from it the growing
 * texts that the search benchmarks feed in one by one. The table is built once and shared by
 * reference, while the keystroke list is made anew from it on each call. A changed row therefore
 * shifts both the reported ranks and the timings.
 */
#include "CommandsBenchInputs.h"

const std::vector<TCommandQuery>& CommandQueries()
{
    // Filled on the first call and kept until the program exits, so references handed out stay
    // valid.
    static const std::vector<TCommandQuery> queries = [] {
        // The id must equal the command's CmdName() exactly, or the hit report gives rank 0. Ids
        // may repeat: "exit" and "quit" both mean ExitApp.
        const char* rows[][2] = {
            {"save", "FileSave"},
            {"save as", "FileSaveAs"},
            {"open file", "FileOpenFile"},
            {"open folder", "FileOpenFolder"},
            {"new html", "NewHtmlFile"},
            {"new css", "NewCssFile"},
            {"new js", "NewJsFile"},
            {"new text", "NewTxtFile"},
            {"close", "FileCloseFile"},
            {"copy path", "FileCpyFilePath"},
            {"file manager", "FileShowInExplr"},
            {"exit", "ExitApp"},
            {"quit", "ExitApp"},
            {"undo", "EditUndo"},
            {"redo", "EditRedo"},
            {"copy", "EditCpy"},
            {"copy line", "EditCpyLine"},
            {"cut line", "EditCutLine"},
            {"paste", "EditPaste"},
            {"dup line", "EditDupLine"},
            {"dup sel", "EditDupSelection"},
            {"comment", "CommentSelectedLines"},
            {"upper", "EditUpperCase"},
            {"lowercase", "EditLowerCase"},
            {"fmt", "EditFmtCode"},
            {"format", "EditFmtCode"},
            {"indent", "EditIndent"},
            {"outdent", "EditOutdent"},
            {"autocomplete", "EditShowCCList"},
            {"select word", "SelWordAtCursor"},
            {"select all", "SelAll"},
            {"line end", "GotoLineVEnd"},
            {"line start", "GotoLineVStart"},
            {"delete line", "DelLine"},
            {"del word", "DelLeftWord"},
            {"bold", "HtmlBold"},
            {"italic", "HtmlItalic"},
            {"link", "HtmlInsLink"},
            {"find", "Find"},
            {"replace", "Find"},
            {"find next", "FindNext"},
            {"go to line", "GotoLine"},
            {"goto line", "GotoLine"},
            {"fold", "ViewTogCurrCodeBlock"},
            {"wrap", "ViewTogLineWrap"},
            {"zoom in", "EdtrZoomIn"},
            {"reload", "WebReload"},
            {"firefox", "ViewInFF"},
            {"chrome", "ViewInChrome"},
            {"css inspector", "WebTogAppliedCss"},
            {"about", "AboutApp"},
            {"feedback", "FeedbackViaWeb"},
        };
        std::vector<TCommandQuery> list;
        for (const auto& row : rows)
            list.push_back({QString::fromLatin1(row[0]), QString::fromLatin1(row[1])});
        return list;
    }();
    return queries;
}

QStringList KeystrokeTexts()
{
    QStringList texts;
    // Lengths start at 1, so no empty text is made. Repeats stay in: "save" gives 4 texts and
    // "save as" 7, the first four the same.
    for (const TCommandQuery& query : CommandQueries())
        for (qsizetype length = 1; length <= query.Query.size(); ++length)
            texts.append(query.Query.left(length));
    return texts;
}
