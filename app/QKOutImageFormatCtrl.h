#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

// The export panel's accessory: the file name (without extension) and the
// format, chosen from the output-format table's descriptions. Made once by
// the controller, so the last name and format stay for the next export.
class QKOutImageFormatCtrl : public QObject {
    Q_OBJECT

public:
    // The user default holding the format of the last export, so that it
    // stays across starts as the folder does.
    static const QString kLastExportFormatKey;

    explicit QKOutImageFormatCtrl(QObject* parent = nullptr);
    ~QKOutImageFormatCtrl() override;

    // The accessory view, made on the first call ("QKOutImageFormat").
    QWidget* view();

    QStringList supportFormats() const { return m_supportFormats; }
    QString chooseFormat() const { return m_chooseFormat; }
    // The name as typed, the text still being edited included; "Untitled"
    // when the field is empty.
    QString outFilename();
    void setOutFilename(const QString& name);
    // What the format pop-up sets.
    void setChooseFormat(const QString& description);

private:
    void rememberFormat();

    QStringList m_supportFormats;
    QString m_chooseFormat;
    QString m_outFilename;
    QPointer<QWidget> m_view;
    QLineEdit* m_nameField = nullptr;
    QComboBox* m_formatPopUp = nullptr;
};
