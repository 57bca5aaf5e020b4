#pragma once

#include <QString>

#include <functional>
#include <memory>

class QKDesktopBridge;

// Hands finished files to the desktop: the desktop picture and a new mail
// message through the XDG desktop portal, each falling back to the desktop's
// own means when there is no portal for it; revealing a file in the file
// manager; opening a document or a web page.
class QKDesktopHandoff {
public:
    explicit QKDesktopHandoff(std::shared_ptr<QKDesktopBridge> bridge) : m_bridge(std::move(bridge)) {}

    // `done` gets an empty text when the handoff worked, else why not; it may
    // come later, when the portal has answered.
    using Done = std::function<void(const QString& error)>;

    // A portal that answers "no" (the user cancelled, or the desktop
    // refused) is the answer: nothing goes around it.
    void setDesktopPicture(const QString& path, Done done);
    // A new message with the file attached. A message the user cancelled
    // stays cancelled; when the portal cannot open one, xdg-email tries.
    void composeMail(const QString& attachmentPath, Done done);
    // Shows the file selected in the file manager, or at least its folder;
    // false when nothing could show either.
    bool revealFile(const QString& path);
    bool openDocument(const QString& path);

    static const QString kPortalService;
    static const QString kPortalPath;

private:
    std::shared_ptr<QKDesktopBridge> m_bridge;
};
