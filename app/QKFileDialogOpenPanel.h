#pragma once

#include "app/QKOpenPanelInterface.h"

// The open panel over QFileDialog, as a window-modal sheet of several files;
// unreadable files are reported in a warning alert.
class QKFileDialogOpenPanel : public QKOpenPanelInterface {
public:
    void beginOpenPanel(QWidget* parent, const QStringList& extensions,
                        std::function<void(bool accepted, const QList<QUrl>& urls)> done) override;
    void reportUnreadableFiles(QWidget* parent, const QStringList& paths) override;
};
