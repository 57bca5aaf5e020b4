#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The dialogs the output commands show: the export folder panel, the print
// panel, alerts and error reports. The controller reaches them only through
// this interface, so tests answer them without a window.
//
// Main thread only.
class QKOutputSide {
public:
    virtual ~QKOutputSide() = default;

    // The folder chooser with `accessory` below it, as a sheet on `parent`.
    // `fileIn` names the file the export would write in a folder (empty
    // when there is none): when that file exists, the user is asked before
    // it is replaced, and a no keeps the panel open. `chosen` runs once,
    // with the chosen folder on OK and an empty string on Cancel; it may run
    // before this returns.
    virtual void chooseExportFolder(QWidget* parent, QWidget* accessory,
                                    std::function<QString(const QString& folder)> fileIn,
                                    std::function<void(const QString& folder)> chosen) = 0;
    // The print panel for `printer`; true when the user asked to print.
    virtual bool runPrintDialog(QWidget* parent, QPrinter* printer) = 0;
    // A modal alert with a single button.
    virtual void alert(QWidget* parent, const QString& title, const QString& message, const QString& button) = 0;
    // A modal note with a single button, for news that is no failure.
    virtual void inform(QWidget* parent, const QString& title, const QString& message, const QString& button) = 0;
    // An error the platform reported, shown as it is.
    virtual void presentError(QWidget* parent, const QString& message) = 0;
};
