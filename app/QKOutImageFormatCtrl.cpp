/*
 * Keeps the export name and format as plain strings and builds a small form over them on demand.
 * The strings are the reference: the widgets are filled from them and write each edit back at once
 * through signals, so both answers can be read whether or not the view exists. A format change,
 * from the pop-up or from setChooseFormat, also goes to the user defaults, where the constructor
 * looks for it.
 */
#include "app/QKOutImageFormatCtrl.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QWidget>

#include "model/QKOutImageFormat.h"
#include "platform/Defaults.h"

const QString QKOutImageFormatCtrl::kLastExportFormatKey = QStringLiteral("QKLastExportFormat");

QKOutImageFormatCtrl::QKOutImageFormatCtrl(QObject* parent) : QObject(parent)
{
    const QKOutImageFormat* table = QKOutImageFormat::outImageFormat();
    m_supportFormats = table->supportFormatDescription();
    m_chooseFormat = table->formatExtToDescription(table->defaultOutImageFormatExt());
    // Only a format of the table is taken from the defaults; anything else
    // there leaves the default.
    const QString last = platform::Defaults::standardUserDefaults().stringForKey(kLastExportFormatKey);
    if (m_supportFormats.contains(last))
        m_chooseFormat = last;
}

void QKOutImageFormatCtrl::rememberFormat()
{
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    // Besides saving a needless sync, this ends the echo from setChooseFormat: it saves first and
    // then moves the pop-up, whose signal comes back here with the same text.
    if (defaults.stringForKey(kLastExportFormatKey) == m_chooseFormat)
        return;
    defaults.setObject_forKey(m_chooseFormat, kLastExportFormatKey);
    defaults.sync();
}

QKOutImageFormatCtrl::~QKOutImageFormatCtrl()
{
    // The view is unparented between exports; it is ours then.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget* QKOutImageFormatCtrl::view()
{
    // The guarded pointer turns null once a parent has deleted the view; the next call then builds
    // a new one from the kept strings.
    if (m_view)
        return m_view;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QKOutImageFormat"));
    auto* form = new QFormLayout(view);
    m_nameField = new QLineEdit(view);
    m_nameField->setObjectName(QStringLiteral("outFilename"));
    m_nameField->setPlaceholderText(QStringLiteral("Untitled"));
    m_nameField->setText(m_outFilename);
    m_formatPopUp = new QComboBox(view);
    m_formatPopUp->setObjectName(QStringLiteral("chooseFormat"));
    m_formatPopUp->addItems(m_supportFormats);
    m_formatPopUp->setCurrentIndex(std::max(0, static_cast<int>(m_supportFormats.indexOf(m_chooseFormat))));
    form->addRow(QStringLiteral("File name:"), m_nameField);
    form->addRow(QStringLiteral("Format:"), m_formatPopUp);
    // Connected only after the pop-up is filled: addItems makes the first entry current, and with
    // the signal already connected that would overwrite the restored format.
    connect(m_formatPopUp, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_chooseFormat = text;
        rememberFormat();
    });
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) { m_outFilename = text; });
    m_view = view;
    return view;
}

QString QKOutImageFormatCtrl::outFilename()
{
    // Every keystroke reaches m_outFilename, so a name still being edited is
    // already committed here.
    return m_outFilename.isEmpty() ? QStringLiteral("Untitled") : m_outFilename;
}

void QKOutImageFormatCtrl::setOutFilename(const QString& name)
{
    m_outFilename = name;
    // A field that already shows the name is left alone, since setText would move the cursor to
    // the end.
    if (m_nameField && m_nameField->text() != name)
        m_nameField->setText(name);
}

void QKOutImageFormatCtrl::setChooseFormat(const QString& description)
{
    if (!m_supportFormats.contains(description))
        return;
    m_chooseFormat = description;
    rememberFormat();
    if (m_formatPopUp)
        m_formatPopUp->setCurrentText(description);
}
