#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress sheet of a device download: a message, a bar from 0 to 100
// and Cancel, window-modal on the window it begins on. Cancel (and Escape)
// only ask the download to stop; the sheet stays until endSheet.
class QKDeviceDownloadAlter : public QDialog {
    Q_OBJECT

public:
    explicit QKDeviceDownloadAlter(QWidget* parent = nullptr);

    void beginSheetWith(QWidget* window, const QString& message);
    void setMessage(const QString& message);
    void setProgress(double percent);
    void endSheet();

    QString message() const;
    double progress() const;
    QPushButton* cancelButton() const { return _cancel; }

    // Posts the cancel request with no object.
    void cancelProgress();

protected:
    void reject() override;

private:
    QLabel* _message = nullptr;
    QProgressBar* _progress = nullptr;
    QPushButton* _cancel = nullptr;
};
