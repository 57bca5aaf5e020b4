#pragma once

#include <QObject>
#include <QPointer>

class QCheckBox;
#include <QDialog>
class QLabel;
class QPushButton;

// The warning before leaving a template with unsaved edits. Shown only while
// the user default "QKBPopTips" is true (true when absent); its box switches
// it off for good. After showTips, bClickCancel tells whether the user
// stayed (Cancel, Esc or the close box).
class QKTpChangeTips : public QObject {
    Q_OBJECT

public:
    explicit QKTpChangeTips(QObject* parent = nullptr);
    ~QKTpChangeTips() override;

    // Runs the window modally when bHints is true; otherwise nothing. Over
    // `over`'s window, it opens centred on it, as the other questions do.
    void showTips(QWidget* over = nullptr);

    bool bHints() const { return m_bHints; }
    void setBHints(bool on) { m_bHints = on; }
    bool bClickCancel() const { return m_bClickCancel; }
    void setBClickCancel(bool on) { m_bClickCancel = on; }

    // Actions of the box, of Cancel and of the button that goes on.
    void checkBtnAction();
    void cancelBtnAction();
    void closeTips();

    QDialog* window() const { return m_window; }
    QCheckBox* checkBox() const { return m_checkBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }
    QPushButton* continueButton() const { return m_okBtn; }

private:
    QPointer<QDialog> m_window;
    QLabel* _iconImage = nullptr;
    QCheckBox* m_checkBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_okBtn = nullptr;
    bool m_bHints = true;
    bool m_bClickCancel = false;
};
