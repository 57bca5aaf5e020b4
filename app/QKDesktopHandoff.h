#pragma once

#include <QString>

class QKDesktopBridge;

// Hands finished files to the desktop: the desktop picture and a new mail
// message through the XDG desktop portal, each falling back to the desktop's
// own means when there is no portal for it; revealing a file in the file
// manager; opening a document or a web page.
class QKDesktopHandoff {
public:
    explicit QKDesktopHandoff(QKDesktopBridge& bridge) : m_bridge(bridge) {}

    // An empty answer when the picture was set, else why not.
    QString setDesktopPicture(const QString& path);
    // A new message with the file attached; false when nothing could open one.
    bool composeMail(const QString& attachmentPath);
    // Shows the file selected in the file manager, or at least its folder;
    // false when nothing could show either.
    bool revealFile(const QString& path);
    bool openDocument(const QString& path);

    static const QString kPortalService;
    static const QString kPortalPath;

private:
    QKDesktopBridge& m_bridge;
};
