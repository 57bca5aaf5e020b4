/*
 * Builds a modal question in code and keeps the user's answer in a flag. showTips runs the dialog,
 * the button actions end it through done(), and the flag is read afterwards. The check box works
 * apart from the answer: toggling it updates the hint setting and saves it at once, even if the
 * user then cancels.
 */
#include "app/QKTpChangeTips.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QKNamedImage.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"

QKTpChangeTips::QKTpChangeTips(QObject* parent) : QObject(parent)
{
    // The interface file "QKTpChangeTips", in code.
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("QKTpChangeTips"));
    window->setWindowTitle(QStringLiteral("Change Template"));
    window->setModal(true);

    _iconImage = new QLabel(window);
    _iconImage->setPixmap(QPixmap::fromImage(QKNamedImage::imageNamed(QStringLiteral("tessaly")))
                              .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* message = new QLabel(
        QStringLiteral("The changes to this collage will be lost when you choose another template.\n"
                       "Do you want to continue?"),
        window);
    message->setWordWrap(true);
    m_checkBtn = new QCheckBox(QStringLiteral("Don't show this message again"), window);
    m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), window);
    m_okBtn = new QPushButton(QStringLiteral("Continue"), window);
    m_okBtn->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(message);
    text->addWidget(m_checkBtn);
    auto* top = new QHBoxLayout;
    top->addWidget(_iconImage, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_okBtn);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addLayout(buttons);
    window->resize(440, 150);

    connect(m_checkBtn, &QCheckBox::toggled, this, [this] { checkBtnAction(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { cancelBtnAction(); });
    connect(m_okBtn, &QPushButton::clicked, this, [this] { closeTips(); });
    m_window = window;

    // Read once here; showTips tests this copy, not the stored default.
    m_bHints = QKDefaultsBool(QString::fromLatin1(kQKBPopTips));
    m_bClickCancel = false;
}

QKTpChangeTips::~QKTpChangeTips()
{
    // Once showTips has given the dialog a parent, that window may have destroyed it already; the
    // guarded pointer is then null and the delete does nothing.
    delete m_window.data();
}

void QKTpChangeTips::showTips(QWidget* over)
{
    if (!m_bHints || !m_window)
        return;
    // A dialog without a parent is placed by the window system, anywhere on
    // the screen; one of the main window's opens centred on it.
    if (QWidget* window = over ? over->window() : nullptr) {
        // setParent replaces the window flags, so the old ones are passed along with Qt::Dialog;
        // without a window flag the dialog would become a child embedded in the window.
        if (m_window->parentWidget() != window)
            m_window->setParent(window, m_window->windowFlags() | Qt::Dialog);
        // Laid out first: centred at the size it shows at.
        m_window->ensurePolished();
        if (QLayout* layout = m_window->layout())
            layout->activate();
        // Moves the whole frame, not just the contents: a 440 by 150 frame over a 1000 by 800
        // window at 0,0 lands with its corner at 280,325.
        QRect placed = m_window->frameGeometry();
        placed.moveCenter(window->frameGeometry().center());
        m_window->move(placed.topLeft());
    }
    // Only Continue goes on: Esc and the close box leave the edits as they
    // are, as Cancel does.
    if (m_window->exec() != QDialog::Accepted)
        m_bClickCancel = true;
}

void QKTpChangeTips::checkBtnAction()
{
    // The stored value is the opposite of the box: ticked saves false, and unticking turns the
    // hints back on.
    m_bHints = !m_checkBtn->isChecked();
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    defaults.setBool_forKey(m_bHints, QString::fromLatin1(kQKBPopTips));
    defaults.sync();
}

void QKTpChangeTips::cancelBtnAction()
{
    m_bClickCancel = true;
    if (m_window)
        m_window->done(QDialog::Rejected);
}

void QKTpChangeTips::closeTips()
{
    // Clears a cancel left from an earlier showing, since showTips itself only ever sets the flag
    // to true.
    m_bClickCancel = false;
    if (m_window)
        m_window->done(QDialog::Accepted);
}
