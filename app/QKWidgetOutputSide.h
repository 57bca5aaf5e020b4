#pragma once

#include <QString>

#include "app/QKOutputSide.h"

// The output dialogs as the user sees them: a Qt file dialog (its own, so
// that it can hold the accessory), QPrintDialog and QMessageBox.
class QKWidgetOutputSide : public QKOutputSide {
public:
    // The user default holding the folder the last export went to.
    static const QString kLastExportFolderKey;

    void chooseExportFolder(QWidget* parent, QWidget* accessory, std::function<QString(const QString& folder)> fileIn,
                            std::function<void(const QString& folder)> chosen) override;
    bool runPrintDialog(QWidget* parent, QPrinter* printer) override;
    void alert(QWidget* parent, const QString& title, const QString& message, const QString& button) override;
    void inform(QWidget* parent, const QString& title, const QString& message, const QString& button) override;
    void presentError(QWidget* parent, const QString& message) override;
};
