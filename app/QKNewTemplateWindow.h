#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include "app/QKNewTemplateWindowInterface.h"

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QKTempalteCategoryDelegate;

// The New Template window: canvas size, main category and sub-category, kind
// (Themes or Layout) and name of a template about to be made. It only
// collects the answers; the template panel presets it, runs it and reads
// them. New posts "QK_New_template" as it closes.
//
// Rows are placed by hand in a window whose top edge stays put: hiding the
// kind row moves the rows below it up by 26 points and makes the window 26
// points lower; a hidden sub-category row closes up the same way.
class QKNewTemplateWindow : public QObject, public QKNewTemplateWindowInterface {
    Q_OBJECT

public:
    static constexpr int kKindRowHeight = 26;

    explicit QKNewTemplateWindow(QObject* parent = nullptr);
    ~QKNewTemplateWindow() override;

    void setCategoryDelegate(QKTempalteCategoryDelegate* delegate) override;
    void reLoadData() override;
    void setSize(const QStringList& descriptions) override;
    void setGroup_1(const QString& mainCategory) override;
    void setGroup_2(const QString& subCategory) override;
    void showWindow() override;

    QString categoryName() override;
    QString newTemplateName() override;
    QSizeF canvasSize() override;
    QString templateCategory() override;

    // The main-category combo changed.
    void firstCategoryChange();
    void CancelBtn();
    void NewBtn();

    void loadCategory();
    void reloadSubCategory(const QString& mainCategory);
    void autoHiddenCategory();
    void setCategoryHidden(bool hidden);
    bool isCategoryHidden() const { return m_categoryHidden; }

    QDialog* window();
    QComboBox* templateSizeBox() const { return _templateSize; }
    QComboBox* firstCategoryBox() const { return _firstCategory; }
    QComboBox* secCategoryBox() const { return _secCategory; }
    QComboBox* categoryBox() const { return _category; }
    QLineEdit* templateNameField() const { return _templateName; }
    QPushButton* okButton() const { return _okBtn; }
    QPushButton* cancelButton() const { return _cancelBtn; }

private:
    void windowDidLoad();
    void checkSecData();
    void fillSubCombo(const QStringList& names);
    // Places the rows under the category from which of them are shown.
    void layOutRows();

    QPointer<QDialog> m_window;
    QComboBox* _templateSize = nullptr;
    QComboBox* _firstCategory = nullptr;
    QComboBox* _secCategory = nullptr;
    QComboBox* _category = nullptr;
    QLabel* _categoryTitle = nullptr;
    QLabel* _nameTitle = nullptr;
    QLineEdit* _templateName = nullptr;
    QPushButton* _cancelBtn = nullptr;
    QPushButton* _okBtn = nullptr;
    QKTempalteCategoryDelegate* _categoryDelegate = nullptr;
    QStringList _mainCategory;
    QStringList _subCategory;
    bool m_categoryHidden = false;
    bool m_closing = false;
};
