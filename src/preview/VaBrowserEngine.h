// The process's browser engine, Qt WebEngine: what must happen before the application
// object exists, the one profile every page shares, and the settings of the two kinds of
// page (the preview and the hidden script engine).
#pragma once

class IEditorContentService;
class QWebEngineProfile;
class QWebEngineSettings;

class TVaBrowserEngine
{
public:
    // Call before QApplication exists: registers the schemes tessfile: and tesshost:, and
    // gives the renderers' V8 a larger young generation (unless --js-flags are set already).
    // Chromium keeps its web security: what the program's own pages may reach beyond it is
    // given per page (ApplyPreviewSettings) and by the schemes' flags, never to the whole
    // process, where every web page the preview shows would get it too. No remote-debugging
    // port is opened: whoever reaches it runs script with the page's rights, so it listens
    // only when the user set QTWEBENGINE_REMOTE_DEBUGGING before the start. Running once
    // is enough; later calls do nothing.
    static void PrepareProcess();
    static bool IsProcessPrepared();

    // The one profile every page uses, made on first use (UI thread, after PrepareProcess and
    // once the application exists) with the schemes' handlers installed; it is kept in
    // memory only and freed with the application.
    static QWebEngineProfile* Profile();

    static void ApplyPreviewSettings(QWebEngineSettings& aSettings);
    static void ApplyScriptEngineSettings(QWebEngineSettings& aSettings);

    // The registry the schemes serve editor text from. Whoever runs the editor-content
    // service in this process sets it and clears it before the registry goes; while none
    // is set, the process's client connection to the service is used when a server
    // listens. UI thread.
    static void SetEditorContentService(IEditorContentService* aService);
    static IEditorContentService* EditorContentService();
};
