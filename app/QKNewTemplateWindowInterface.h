#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class QKTempalteCategoryDelegate;

// The new-template window as the template panel drives it: preset, run
// modally, then read the answers. The window posts QK_New_template from its
// New button before showWindow returns.
class QKNewTemplateWindowInterface {
public:
    virtual ~QKNewTemplateWindowInterface() = default;

    virtual void setCategoryDelegate(QKTempalteCategoryDelegate* delegate) = 0;
    // Every list and field back to its start state.
    virtual void reLoadData() = 0;
    // Presets: the size descriptions offered (one locks the choice), the
    // main category (locked), the sub-category (locked).
    virtual void setSize(const QStringList& descriptions) = 0;
    virtual void setGroup_1(const QString& mainCategory) = 0;
    virtual void setGroup_2(const QString& subCategory) = 0;
    // Runs the window modally; returns when it has closed.
    virtual void showWindow() = 0;

    // Answers after New.
    // The main category, or "<main>_<sub>" when a sub-category is shown.
    virtual QString categoryName() = 0;
    // The name entered; "templateName" when the field is empty.
    virtual QString newTemplateName() = 0;
    // The pixel size of the chosen size description.
    virtual QSizeF canvasSize() = 0;
    // "Themes" or "Layout".
    virtual QString templateCategory() = 0;
};
